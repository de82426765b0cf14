// The base of the display, the keyboard and the speaker: each is used where it is, through its
// interface, and so never copied (a copy through the interface would slice it).
#pragma once

namespace toerma {

class Device {
 public:
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

 protected:
  Device() = default;
};

}  // namespace toerma
