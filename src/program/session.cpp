/*
 * Builds host, form and dispatcher in declaration order, then wires the form's handlers.
 */
#include "program/session.h"

#include "program/handlers.h"

namespace program {

Session::Session(platform::Platform& machine, host::WindowServices& window)
    : host(machine, window), form(host), dispatcher(host) {
  ConnectHandlers(form);
}

}  // namespace program
