// First-fit placement of text values, with free blocks merged as values are released.
#include "base/text_store.h"

#include <algorithm>

namespace toerma {

// Hands out ranges of a bounded store, with free_ mapping the offset of a free block to its size.
// reserve takes the first block that is large enough and records it in a TextRoom; releasing or
// overwriting that room gives the range back, joined with its free neighbours. A move leaves the
// source without a store, so the range is returned once.
TextRoom& TextRoom::operator=(TextRoom&& other) noexcept {
  if (this != &other) {
    release();
    store_ = other.store_;
    generation_ = other.generation_;
    offset_ = other.offset_;
    size_ = other.size_;
    other.store_ = nullptr;
  }
  return *this;
}

void TextRoom::release() {
  // After a reset the generations differ and the old range is dropped, since free_ already
  // describes the new layout.
  if (store_ && store_->generation_ == generation_) store_->give_back(offset_, size_);
  store_ = nullptr;
}

std::uint32_t TextStore::capacity_for_memory(std::uint32_t memory_obtained) {
  if (memory_obtained <= start_in_memory) return 0;
  return std::min(max_capacity, memory_obtained - start_in_memory);
}

void TextStore::reset(std::uint32_t constant_bytes, std::uint32_t capacity) {
  ++generation_;
  capacity_ = capacity;
  free_.clear();
  const std::uint32_t fixed = std::min(constant_bytes, capacity);
  bytes_free_ = capacity - fixed;
  if (bytes_free_ > 0) free_[fixed] = bytes_free_;
}

bool TextStore::reserve(std::uint32_t length, TextRoom& room) {
  // Released first, so the old range can serve the new value; when no block fits, the room stays
  // empty.
  room.release();
  if (length == 0) return true;
  const std::uint32_t need = length + value_overhead;
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const std::uint32_t offset = it->first;
    std::uint32_t size = it->second;
    free_.erase(it);
    // A small remainder stays with the room, so size may exceed need, and bytes_free_ drops by
    // size.
    if (size - need > unsplit_slack) {
      free_[offset + need] = size - need;
      size = need;
    }
    bytes_free_ -= size;
    room.store_ = this;
    room.generation_ = generation_;
    room.offset_ = offset;
    room.size_ = size;
    return true;
  }
  return false;
}

void TextStore::give_back(std::uint32_t offset, std::uint32_t size) {
  bytes_free_ += size;
  auto [it, inserted] = free_.emplace(offset, size);
  if (!inserted) return;  // cannot happen: rooms never overlap
  auto next = std::next(it);
  // With 0 to 10 and 20 to 30 free, returning 10 to 20 first grows to 10 to 30, then joins the
  // block before it as 0 to 30.
  if (next != free_.end() && it->first + it->second == next->first) {
    it->second += next->second;
    free_.erase(next);
  }
  if (it != free_.begin()) {
    auto prev = std::prev(it);
    if (prev->first + prev->second == it->first) {
      prev->second += it->second;
      free_.erase(it);
    }
  }
}

}  // namespace toerma
