#include "platform/pe_version.h"

#include <array>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
constexpr std::size_t kFixedFileInfoSize = 52;
// The PE format allows at most 96 sections; the loader refuses more.
constexpr std::uint16_t kMaxSections = 96;
constexpr std::size_t kSectionHeaderSize = 40;

std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

class Image {
 public:
  explicit Image(const ReadAt& read) : read_(read) {}

  // Reads the headers and the section table; false when this is no PE image.
  bool Open() {
    std::array<unsigned char, 64> dos{};
    if (!read_(0, dos.size(), dos.data()) || dos[0] != 'M' || dos[1] != 'Z') return false;
    const std::uint64_t pe = U32(&dos[0x3C]);
    std::array<unsigned char, 24> header{};  // the signature and the file header
    if (!read_(pe, header.size(), header.data())) return false;
    if (std::memcmp(header.data(), "PE\0\0", 4) != 0) return false;
    const std::uint16_t sectionCount = U16(&header[6]);
    const std::uint16_t optionalSize = U16(&header[20]);
    if (sectionCount == 0 || sectionCount > kMaxSections) return false;

    std::vector<unsigned char> optional(optionalSize);
    if (optionalSize < 2 || !read_(pe + 24, optional.size(), optional.data())) return false;
    const std::uint16_t magic = U16(optional.data());
    std::size_t countAt = 0;
    if (magic == kPe32Magic) countAt = 92;
    if (magic == kPe32PlusMagic) countAt = 108;
    if (countAt == 0 || optional.size() < countAt + 4) return false;
    const std::uint32_t directoryCount = U32(&optional[countAt]);
    const std::size_t resourceAt = countAt + 4 + kResourceDirectoryIndex * 8;
    if (directoryCount <= kResourceDirectoryIndex || optional.size() < resourceAt + 8) return false;
    resourceRva_ = U32(&optional[resourceAt]);
    if (resourceRva_ == 0) return false;

    std::vector<unsigned char> table(std::size_t{sectionCount} * kSectionHeaderSize);
    if (!read_(pe + 24 + optionalSize, table.size(), table.data())) return false;
    for (std::size_t i = 0; i < sectionCount; ++i) {
      const unsigned char* s = &table[i * kSectionHeaderSize];
      sections_.push_back(Section{U32(s + 12), U32(s + 16), U32(s + 20)});
    }
    return true;
  }

  // Reads size bytes at a relative virtual address, from the section whose file data holds
  // them all.
  bool ReadRva(std::uint64_t rva, std::size_t size, unsigned char* out) const {
    for (const Section& s : sections_) {
      if (rva < s.virtualAddress) continue;
      const std::uint64_t into = rva - s.virtualAddress;
      if (into > s.rawSize || size > s.rawSize - into) continue;
      return read_(std::uint64_t{s.rawOffset} + into, size, out);
    }
    return false;
  }

  // The entry of the resource directory at offset (from the resource directory's start) that
  // matches id, or the first entry when id is empty. Gives the entry's offset word.
  std::optional<std::uint32_t> Entry(std::uint32_t offset, std::optional<std::uint32_t> id) const {
    std::array<unsigned char, 16> directory{};
    if (!ReadRva(std::uint64_t{resourceRva_} + offset, directory.size(), directory.data())) {
      return std::nullopt;
    }
    const std::uint32_t named = U16(&directory[12]);
    const std::uint32_t ids = U16(&directory[14]);
    const std::uint64_t first = std::uint64_t{resourceRva_} + offset + directory.size();
    // Named entries come first; a type or name given by number is among the rest.
    for (std::uint32_t i = id ? named : 0; i < named + ids; ++i) {
      std::array<unsigned char, 8> entry{};
      if (!ReadRva(first + std::uint64_t{i} * entry.size(), entry.size(), entry.data())) {
        return std::nullopt;
      }
      if (id && U32(entry.data()) != *id) continue;
      return U32(&entry[4]);
    }
    return std::nullopt;
  }

  std::optional<std::uint64_t> FileVersion() const {
    // Type RT_VERSION, then the first name, then the first language, which holds the data.
    auto type = Entry(0, kRtVersion);
    if (!type || !(*type & kSubdirectoryFlag)) return std::nullopt;
    auto name = Entry(*type & ~kSubdirectoryFlag, std::nullopt);
    if (!name || !(*name & kSubdirectoryFlag)) return std::nullopt;
    auto language = Entry(*name & ~kSubdirectoryFlag, std::nullopt);
    if (!language || (*language & kSubdirectoryFlag)) return std::nullopt;

    std::array<unsigned char, 16> data{};
    if (!ReadRva(std::uint64_t{resourceRva_} + *language, data.size(), data.data())) {
      return std::nullopt;
    }
    const std::uint32_t infoRva = U32(data.data());
    const std::uint32_t infoSize = U32(&data[4]);

    // VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding to a 32-bit
    // boundary, then the VS_FIXEDFILEINFO.
    constexpr std::size_t kFixedAt = 40;
    std::array<unsigned char, kFixedAt + kFixedFileInfoSize> info{};
    if (infoSize < info.size() || !ReadRva(infoRva, info.size(), info.data())) return std::nullopt;
    if (U16(info.data()) < info.size() || U16(&info[2]) < kFixedFileInfoSize) return std::nullopt;
    static constexpr char kKey[] = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < sizeof kKey; ++i) {
      if (U16(&info[6 + 2 * i]) != static_cast<unsigned char>(kKey[i])) return std::nullopt;
    }
    const unsigned char* fixed = &info[kFixedAt];
    if (U32(fixed) != kFixedFileInfoSignature) return std::nullopt;
    return (std::uint64_t{U32(fixed + 8)} << 32) | U32(fixed + 12);
  }

 private:
  const ReadAt& read_;
  std::uint32_t resourceRva_ = 0;
  std::vector<Section> sections_;
};

}  // namespace

std::optional<std::uint64_t> PeFileVersion(const ReadAt& read) {
  Image image(read);
  if (!image.Open()) return std::nullopt;
  return image.FileVersion();
}

std::optional<std::uint64_t> PeFileVersion(std::string_view bytes) {
  ReadAt read = [bytes](std::uint64_t offset, std::size_t size, unsigned char* out) {
    if (offset > bytes.size() || size > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, size);
    return true;
  };
  return PeFileVersion(read);
}

}  // namespace platform
