/* Reads the windows on the Wine desktop as the system holds them, for the journey of setup.exe
 * to check what the program shows: every visible top-level window with its class, title and
 * screen rectangle, and every window inside it with its class, identifier, text, rectangle,
 * visibility and whether it holds the keyboard focus.
 *
 * Usage: read_windows.exe
 * Prints one line per window, fields separated by tabs:
 *   window  <class> <title> <left> <top> <right> <bottom>
 *   control <class> <id> <visible> <focus> <left> <top> <right> <bottom> <text>
 * Texts escape backslash, tab, CR and LF as \\ \t \r \n. */
#include <windows.h>
#include <stdio.h>

static void PrintText(const char *text) {
  for (; *text; ++text) {
    switch (*text) {
      case '\\': fputs("\\\\", stdout); break;
      case '\t': fputs("\\t", stdout); break;
      case '\r': fputs("\\r", stdout); break;
      case '\n': fputs("\\n", stdout); break;
      default: putchar(*text);
    }
  }
}

static HWND focused;

static BOOL CALLBACK PrintControl(HWND control, LPARAM unused) {
  char name[256], text[1024];
  RECT rect;
  (void)unused;
  GetClassNameA(control, name, sizeof name);
  text[0] = 0;
  /* WM_GETTEXT reaches the controls of another process too. */
  SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, NULL);
  GetWindowRect(control, &rect);
  printf("control\t%s\t%d\t%d\t%d\t%ld\t%ld\t%ld\t%ld\t", name, GetDlgCtrlID(control),
         IsWindowVisible(control) ? 1 : 0, control == focused ? 1 : 0, rect.left, rect.top,
         rect.right, rect.bottom);
  PrintText(text);
  putchar('\n');
  return TRUE;
}

static BOOL CALLBACK PrintTopLevel(HWND window, LPARAM unused) {
  char name[256], title[1024];
  RECT rect;
  GUITHREADINFO thread;
  (void)unused;
  if (!IsWindowVisible(window)) return TRUE;
  GetClassNameA(window, name, sizeof name);
  title[0] = 0;
  GetWindowTextA(window, title, sizeof title);
  GetWindowRect(window, &rect);
  printf("window\t%s\t", name);
  PrintText(title);
  printf("\t%ld\t%ld\t%ld\t%ld\n", rect.left, rect.top, rect.right, rect.bottom);
  thread.cbSize = sizeof thread;
  focused = GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &thread) ? thread.hwndFocus
                                                                              : NULL;
  EnumChildWindows(window, PrintControl, 0);
  return TRUE;
}

int main(void) {
  EnumWindows(PrintTopLevel, 0);
  fflush(stdout);
  return 0;
}
