/* Reads what the setup left in a Wine prefix through the Windows API itself, for the wine test
 * to compare: each shortcut named on the command line through the shell's own link object
 * (IShellLinkA loaded with IPersistFile), the install record through the profile functions,
 * the version the system reports, and the file version of a library through the version API.
 *
 * Usage: read_install.exe <record.ini> <library.dll> <shortcut.lnk>...
 * Prints one "key=value" line per field; a field that cannot be read prints "key!error". */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <stdio.h>

static void PrintShortcut(const char *path) {
  IShellLinkA *link = NULL;
  IPersistFile *file = NULL;
  WCHAR wide[MAX_PATH];
  char text[INFOTIPSIZE];
  HRESULT hr;

  printf("shortcut=%s\n", path);
  hr = CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkA,
                        (void **)&link);
  if (FAILED(hr)) {
    printf("create!%08lx\n", (unsigned long)hr);
    return;
  }
  hr = IShellLinkA_QueryInterface(link, &IID_IPersistFile, (void **)&file);
  if (SUCCEEDED(hr)) {
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    hr = IPersistFile_Load(file, wide, STGM_READ);
  }
  if (FAILED(hr)) {
    printf("load!%08lx\n", (unsigned long)hr);
  } else {
    WIN32_FIND_DATAA found;
    text[0] = 0;
    hr = IShellLinkA_GetPath(link, text, sizeof text, &found, SLGP_RAWPATH);
    printf(SUCCEEDED(hr) ? "target=%s\n" : "target!%s\n", text);
    text[0] = 0;
    hr = IShellLinkA_GetWorkingDirectory(link, text, sizeof text);
    printf(SUCCEEDED(hr) ? "workdir=%s\n" : "workdir!%s\n", text);
    text[0] = 0;
    hr = IShellLinkA_GetArguments(link, text, sizeof text);
    printf(SUCCEEDED(hr) ? "arguments=%s\n" : "arguments!%s\n", text);
    text[0] = 0;
    hr = IShellLinkA_GetDescription(link, text, sizeof text);
    printf(SUCCEEDED(hr) ? "description=%s\n" : "description!%s\n", text);
  }
  if (file) IPersistFile_Release(file);
  IShellLinkA_Release(link);
}

static void PrintFileVersion(const char *path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  VS_FIXEDFILEINFO *fixed = NULL;
  UINT length = 0;
  void *data;

  if (size == 0) {
    printf("fileversion=none\n");
    return;
  }
  data = HeapAlloc(GetProcessHeap(), 0, size);
  if (data && GetFileVersionInfoA(path, 0, size, data) &&
      VerQueryValueA(data, "\\", (void **)&fixed, &length) && length >= sizeof *fixed) {
    printf("fileversion=%lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwFileVersionMS),
           (unsigned long)LOWORD(fixed->dwFileVersionMS),
           (unsigned long)HIWORD(fixed->dwFileVersionLS),
           (unsigned long)LOWORD(fixed->dwFileVersionLS));
  } else {
    printf("fileversion!unreadable\n");
  }
  if (data) HeapFree(GetProcessHeap(), 0, data);
}

int main(int argc, char **argv) {
  char value[1024];
  DWORD version = GetVersion();
  int i;

  if (argc < 3) {
    fprintf(stderr, "usage: read_install.exe <record.ini> <library.dll> <shortcut.lnk>...\n");
    return 2;
  }
  printf("version=%u.%u\n", (unsigned)LOBYTE(LOWORD(version)), (unsigned)HIBYTE(LOWORD(version)));
  GetPrivateProfileStringA("Settings", "InstallPath", "(none)", value, sizeof value, argv[1]);
  printf("record=%s\n", value);
  PrintFileVersion(argv[2]);

  if (FAILED(CoInitialize(NULL))) {
    printf("com!init\n");
    return 1;
  }
  for (i = 3; i < argc; ++i) PrintShortcut(argv[i]);
  CoUninitialize();
  fflush(stdout);
  return 0;
}
