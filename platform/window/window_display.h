// The window display: the frame of colour numbers in an SDL window, mapped through the colours
// shown at the moment it is presented, so that a palette change recolours the picture without
// the frame being drawn again. The window is made (hidden) when the host starts, so that a
// machine without a usable window system is found out before anything is drawn; it is shown
// when the graphics mode is entered and closed when the display goes back to the start-up text
// mode, which is the terminal the user started from, unless a run-time error report is in the
// picture: then the window stays, as the program left it, until the user has read it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/devices/display.h"
#include "platform/window/view_geometry.h"

namespace toerma {

class WindowDisplay : public Display {
 public:
  WindowDisplay() = default;
  ~WindowDisplay() override;

  // Makes the hidden window and its renderer; false (with the reason in *error) when it cannot.
  bool open(std::string* error);

  void enter_graphics() override;
  void show_frame(const FramePixels& frame) override;
  // The frame is shown as a program computes, at the rate of a usual display.
  int live_rate() const override { return 60; }
  void show_palette(const ShownColours& colours) override;
  void leave_graphics() override;

  // Whether the window is on the screen, so that waiting for its events can sleep.
  bool shown() const { return shown_; }
  // A window event (exposed, resized, the renderer lost its textures): presents again.
  void handle_event(const SDL_Event& event);
  void toggle_full_screen();
  // Shows the window, blank until a frame is shown: for keys waited for before the graphics
  // mode, which can only be typed into a window on the screen.
  void show_window();
  // Writes the frame as it is shown now to the first free toerma-NNN.png of the current
  // directory, or of the user's pictures folder when the current directory cannot take it; the
  // outcome is told on standard error and for a few seconds in the window's title.
  void save_screenshot();
  // Waits for the next event as SDL_WaitEvent does; meanwhile the window's own title comes
  // back when a message has been in it for its few seconds.
  bool wait_event(SDL_Event* event);
  // Puts the window's own title back if a message's time in it is over.
  void restore_title_when_due();
  // The program ended after a run-time error report in the picture, and the window still shows
  // it, its title saying so; closing the window is left to the host.
  bool holding_report() const { return holding_report_; }

 private:
  void close();
  void present();
  // The size of the screen the window is on, in pixels.
  ViewSize screen_size() const;
  bool make_frame_texture();
  bool make_step_texture(ViewSize step);
  // The message on standard error and in the title, until message_until_ms_.
  void tell(const std::string& message);
  const char* own_title() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;  // 320x200, the shown colours
  SDL_Texture* step_texture_ = nullptr;   // the frame after the whole-number step
  ViewSize step_size_{};
  bool shown_ = false;
  bool holding_report_ = false;
  std::uint64_t message_until_ms_ = 0;  // SDL's ticks; 0: the title is the window's own
  bool frame_dirty_ = true;  // the frame texture must be filled again from frame_ and colours_
  FramePixels frame_{};
  ShownColours colours_{};
};

}  // namespace toerma
