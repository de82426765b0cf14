// The text store: the room that every text value of a program takes. It holds at most 65,536
// bytes, less when the memory obtained at start is short. The program's constants take a fixed
// part at its start; every other value takes its length plus 8 bytes, placed first-fit in the
// room released by earlier values. A block that would leave 9 bytes or fewer is taken whole
// rather than split.
#pragma once

#include <cstdint>
#include <map>

namespace toerma {

class TextStore;

// The room of one value in the store, given back when the room is destroyed.
class TextRoom {
 public:
  TextRoom() = default;
  TextRoom(TextRoom&& other) noexcept { *this = std::move(other); }
  TextRoom& operator=(TextRoom&& other) noexcept;
  TextRoom(const TextRoom&) = delete;
  TextRoom& operator=(const TextRoom&) = delete;
  ~TextRoom() { release(); }

  void release();
  bool held() const { return store_ != nullptr; }

 private:
  friend class TextStore;
  TextStore* store_ = nullptr;
  std::uint32_t generation_ = 0;
  std::uint32_t offset_ = 0;
  std::uint32_t size_ = 0;
};

class TextStore {
 public:
  static constexpr std::uint32_t max_capacity = 65536;
  static constexpr std::uint32_t value_overhead = 8;       // bookkeeping of each held value
  static constexpr std::uint32_t unsplit_slack = 9;        // at most this much extra is taken
  static constexpr std::uint32_t start_in_memory = 66352;  // where the store begins in memory
  // Bookkeeping of a program's constants, taken at the store's start with their characters.
  static constexpr std::uint32_t constants_overhead = 24;

  // A store of the largest capacity that holds only the bookkeeping of a program without
  // constants, as begin_program leaves it for such a program.
  TextStore() { reset(constants_overhead, max_capacity); }

  // The capacity that a process with this much memory gets.
  static std::uint32_t capacity_for_memory(std::uint32_t memory_obtained);

  // Empties the store: it then holds only the constants, and every earlier room is void.
  void reset(std::uint32_t constant_bytes, std::uint32_t capacity);

  // Room for a value of this length (nothing for length 0); false when it does not fit.
  bool reserve(std::uint32_t length, TextRoom& room);

  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t bytes_used() const { return capacity_ - bytes_free_; }

 private:
  friend class TextRoom;
  void give_back(std::uint32_t offset, std::uint32_t size);

  std::uint32_t capacity_ = 0;
  std::uint32_t bytes_free_ = 0;
  std::uint32_t generation_ = 1;
  std::map<std::uint32_t, std::uint32_t> free_;  // offset -> size of each free block
};

}  // namespace toerma
