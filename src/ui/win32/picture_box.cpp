/*
 * Registers picMain's window class, creates the window, and paints the program's bitmap resource
 * inside a black border. The PictureEvents object passed at creation travels in the create
 * parameters and is stored in the window's user data at WM_NCCREATE. Later messages read it back
 * to report focus and to forward what the child controls send their parent. The bitmap resource is
 * found and locked on first use, and its pixels are located after the header and the palette.
 */
#include "ui/win32/picture_box.h"

#include "ui/win32/resources.h"

namespace ui {
namespace {

constexpr const wchar_t* kClassName = L"FerravinVornsPicture";

// Null until WM_NCCREATE has stored the events pointer, so every caller checks the result.
PictureEvents* EventsOf(HWND window) {
  return reinterpret_cast<PictureEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  // The flat border: a plain black line; inside it the window background, under the picture.
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT inside{client.left + kPictureBorder, client.top + kPictureBorder,
              client.right - kPictureBorder, client.bottom - kPictureBorder};
  FillRect(dc, &inside, GetSysColorBrush(COLOR_WINDOW));
  if (const BITMAPINFO* info = PictureInfo()) {
    const int width = info->bmiHeader.biWidth;
    const int height =
        info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    SetDIBitsToDevice(dc, kPictureBorder, kPictureBorder, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                      PicturePixels(), info, DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // Stored before any later message, so EventsOf finds the events for the rest of the window's
      // life.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND:
      // Erasing is skipped because Paint covers the whole client area itself.
      return 1;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_LBUTTONDOWN:
      // The picture box takes the focus when clicked, as a control does.
      SetFocus(window);
      return 0;
    case WM_SETFOCUS:
      if (PictureEvents* events = EventsOf(window)) events->PictureFocused();
      return 0;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      LRESULT result = 0;
      PictureEvents* events = EventsOf(window);
      // Messages the events do not handle fall through to the default procedure.
      if (events && events->ControlMessage(message, wParam, lParam, result)) return result;
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPictureClass() {
  // The static's initialiser registers the class once per process; a failed registration is not
  // retried, and creating the window then fails.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PictureProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// The bitmap resource: a BITMAPINFOHEADER, its palette, then the pixels.
const BITMAPINFO* LoadPicture() {
  HMODULE module = GetModuleHandleW(nullptr);
  // Type 2 is RT_BITMAP, spelt in its wide form.
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(FERRAVIN_PICTURE), MAKEINTRESOURCEW(2));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  // Locked resource memory lasts as long as the module, so PictureInfo can keep this pointer
  // without a copy.
  return static_cast<const BITMAPINFO*>(LockResource(loaded));
}

}  // namespace

HWND CreatePictureWindow(HWND parent, PictureEvents& events) {
  RegisterPictureClass();
  // Without WS_VISIBLE and at zero size, the window starts hidden until it is placed; &events
  // becomes lpCreateParams for WM_NCCREATE.
  return CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"",
                         WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                         GetModuleHandleW(nullptr), &events);
}

const BITMAPINFO* PictureInfo() {
  // Looked up on the first call only; a missing resource stays null on every later call.
  static const BITMAPINFO* info = LoadPicture();
  return info;
}

const void* PicturePixels() {
  const BITMAPINFO* info = PictureInfo();
  if (!info) return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  DWORD colours = header.biClrUsed;
  // A biClrUsed of 0 means the full palette for 8 or fewer bits: 1 << 8 gives 256 entries and 1 <<
  // 4 gives 16; deeper bitmaps then have no palette.
  if (colours == 0 && header.biBitCount <= 8) colours = 1u << header.biBitCount;
  // For example, an 8-bit bitmap with a 40-byte header and a full palette has its pixels at 40 +
  // 256 * 4 = 1064 bytes.
  return reinterpret_cast<const unsigned char*>(info) + header.biSize + colours * sizeof(RGBQUAD);
}

}  // namespace ui
