/* A library with nothing in it but a version resource (newer_library.rc): the wine test puts it
 * into the prefix as a newer run-time library that the install must not replace. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
