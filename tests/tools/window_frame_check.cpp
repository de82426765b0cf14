// Checks a screenshot of the toerma window against the title frame: runs the title system on
// the headless host until it waits for its key, takes the frame and colours shown then, and
// compares them with the window's content (a binary PPM of the whole window). The picture must
// sit in the largest centred 4:3 rectangle with black around it. By default the centre of each
// frame pixel's area must show its colour exactly (the last, fractional step of the window's
// scaling is smoothed, so only centres are sure); with --exact the window must show each frame
// pixel as a solid block, which a view of whole multiples (1600x1200: 5x6) allows. With --frame
// the reference is that frame, as toerma-capture writes it, instead of the title's.
//
//   window_frame_check SHOT.ppm [--exact] [--frame PNG]   exit 0: match, 1: mismatch, 2: cannot
//   check
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/png/frame_png.h"
#include "services/machine.h"
#include "services/run_system.h"
#include "title/title_program.h"

namespace {

using toerma::Rgb;

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

bool read_token(std::istream& in, std::string& token) {
  token.clear();
  for (int c; (c = in.get()) != EOF;) {
    if (c == '#') {
      while ((c = in.get()) != EOF && c != '\n') {
      }
      continue;
    }
    if (std::isspace(c)) {
      if (!token.empty()) return true;
      continue;
    }
    token += static_cast<char>(c);
  }
  return !token.empty();
}

bool read_ppm(const char* path, Image& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot open " + std::string(path), false;
  std::string magic, w, h, maxval;
  if (!read_token(in, magic) || magic != "P6" || !read_token(in, w) || !read_token(in, h) ||
      !read_token(in, maxval) || maxval != "255") {
    return error = "not a binary PPM with 8-bit samples", false;
  }
  image.w = std::stoi(w);
  image.h = std::stoi(h);
  if (image.w <= 0 || image.h <= 0 || image.w > 16384 || image.h > 16384) {
    return error = "bad PPM size", false;
  }
  image.pixels.resize(static_cast<std::size_t>(image.w) * image.h);
  std::vector<unsigned char> bytes(image.pixels.size() * 3);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return error = "PPM ends early", false;
  }
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  }
  return true;
}

std::string hex(const Rgb& c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  bool exact = false;
  const char* reference = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--exact") == 0) {
      exact = true;
    } else if (std::strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
      reference = argv[++i];
    } else {
      argc = 0;
    }
  }
  if (argc < 2) {
    std::cerr << "usage: window_frame_check SHOT.ppm [--exact] [--frame PNG]\n";
    return 2;
  }
  Image shot;
  std::string error;
  if (!read_ppm(argv[1], shot, error)) {
    std::cerr << "window_frame_check: " << argv[1] << ": " << error << "\n";
    return 2;
  }

  // The frame the title shows while it waits for its key, or the one given.
  toerma::HeadlessHost headless;
  toerma::Machine machine(headless.host);
  toerma::PngFrame given;
  if (reference) {
    auto read = toerma::read_frame_png(reference, &error);
    if (!read) {
      std::cerr << "window_frame_check: " << reference << ": " << error << "\n";
      return 2;
    }
    given = *read;
  } else {
    toerma::run_system(machine, std::make_shared<toerma::TitleProgram>());
  }
  const toerma::FramePixels& frame = reference ? given.frame : headless.display.frame;
  const toerma::ShownColours& colours = reference ? given.colours : headless.display.colours;

  // The view: the largest 4:3 rectangle, centred.
  int vw = shot.w, vh = shot.h;
  if (shot.w * 3 > shot.h * 4) {
    vw = (shot.h * 4 + 1) / 3;
  } else {
    vh = (shot.w * 3 + 2) / 4;
  }
  const int vx = (shot.w - vw) / 2, vy = (shot.h - vh) / 2;
  if (exact && (vw % toerma::frame_width != 0 || vh % toerma::frame_height != 0)) {
    std::cerr << "window_frame_check: a view of " << vw << "x" << vh
              << " is no whole multiple of the frame\n";
    return 2;
  }
  std::cout << "window " << shot.w << "x" << shot.h << ", view " << vw << "x" << vh << " at (" << vx
            << "," << vy << ")\n";

  // Black around the view; one pixel next to it may take the rounding of the other side.
  const Rgb black{};
  for (int y = 0; y < shot.h; ++y) {
    for (int x = 0; x < shot.w; ++x) {
      const bool near_view = x >= vx - 1 && x <= vx + vw && y >= vy - 1 && y <= vy + vh;
      if (!near_view && shot.at(x, y) != black) {
        std::cout << "MISMATCH: outside the view at (" << x << "," << y << ") the window shows "
                  << hex(shot.at(x, y)) << ", not black\n";
        return 1;
      }
    }
  }

  // The frame pixel of each window pixel, or of each centre.
  const auto compare = [&](int fx, int fy, int x, int y) {
    const std::uint8_t number = frame[static_cast<std::size_t>(fy) * toerma::frame_width + fx];
    const Rgb& want = colours[number & 3];
    if (shot.at(x, y) == want) return true;
    std::cout << "MISMATCH: frame pixel (" << fx << "," << fy << ") has colour " << int{number}
              << " " << hex(want) << "; the window shows " << hex(shot.at(x, y)) << " at (" << x
              << "," << y << ")\n";
    return false;
  };
  if (exact) {
    for (int y = vy; y < vy + vh; ++y) {
      for (int x = vx; x < vx + vw; ++x) {
        if (!compare((x - vx) * toerma::frame_width / vw, (y - vy) * toerma::frame_height / vh, x,
                     y)) {
          return 1;
        }
      }
    }
  } else {
    for (int fy = 0; fy < toerma::frame_height; ++fy) {
      for (int fx = 0; fx < toerma::frame_width; ++fx) {
        const int x = vx + (2 * fx + 1) * vw / (2 * toerma::frame_width);
        const int y = vy + (2 * fy + 1) * vh / (2 * toerma::frame_height);
        if (!compare(fx, fy, x, y)) return 1;
      }
    }
  }
  int lit = 0;
  for (std::uint8_t n : frame) lit += n != 0;
  std::cout << "the window shows the " << (reference ? "given" : "title") << " frame (" << lit
            << " of 64000 pixels not colour 0)\n";
  return 0;
}
