// The window's own keys.
#include "platform/window/window_commands.h"

#include "platform/window/key_mapping.h"

namespace toerma {

WindowCommand window_command(const SDL_Keysym& k) {
  const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
  // KMOD_ALT holds the bits of both Alt keys, so either one will do; F11 counts whatever modifiers
  // are down.
  if (k.sym == SDLK_F11 || (enter && (k.mod & KMOD_ALT))) return WindowCommand::toggle_full_screen;
  if (k.sym == SDLK_F5 && (k.mod & (KMOD_CTRL | KMOD_SHIFT))) return WindowCommand::save_screenshot;
  return WindowCommand::none;
}

KeyWhileReportWaits key_while_report_waits(const SDL_Keysym& key) {
  // Commands come first: F11 is no modifier, so the test below would close the window.
  if (const WindowCommand c = window_command(key); c != WindowCommand::none) return {c, false};
  return {WindowCommand::none, !is_modifier_key(key.sym)};
}

}  // namespace toerma
