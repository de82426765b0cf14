// Deflate with lazy matching on hash chains, as zlib does it at level 6: a match is kept only if
// the next position does not start a longer one; a block ends after 16383 symbols or at the end,
// and is sent with the smallest of its dynamic codes, the fixed codes or stored.
#include "platform/png/zlib_stream.h"

#include <algorithm>
#include <array>

namespace toerma {
namespace {

// Turns bytes into a zlib stream: header, deflate body and checksum. Deflater holds the whole
// input in one buffer; compress walks it, finds earlier copies through hash chains, and tallies
// each literal or match as a symbol and a frequency. When a block is full or the input ends,
// flush_block builds Huffman trees from the frequencies, picks the cheapest form and appends the
// bits to out_. Symbols, frequencies and the bytes from block_start_ to start_ must describe the
// same stretch of input, so flushes come only where they agree.
constexpr int min_match = 3;
constexpr int max_match = 258;
constexpr int min_lookahead = max_match + min_match + 1;
constexpr unsigned window_size = 1U << 15;
constexpr unsigned window_mask = window_size - 1;
// 32768 - 262 = 32506, a little less than the window.
constexpr unsigned max_distance = window_size - min_lookahead;
constexpr int hash_bits = 15;  // memory level 8, plus 7
constexpr unsigned hash_mask = (1U << hash_bits) - 1;
// 17 / 3 = 5. Three shifts by 5 push a byte out of the 15 bits, so the hash depends on the last
// three bytes alone.
constexpr int hash_shift = (hash_bits + min_match - 1) / min_match;
constexpr unsigned too_far = 4096;  // a match of 3 farther back than this is not worth it
// Level 6.
constexpr unsigned good_length = 8;
// A match at least this long is taken without looking for a better one at the next position.
constexpr unsigned max_lazy = 16;
// A match this long ends the search of the chain.
constexpr unsigned nice_length = 128;
constexpr unsigned max_chain = 128;

constexpr int literals = 256;
constexpr int length_codes = 29;
constexpr int literal_codes = literals + 1 + length_codes;  // 286
constexpr int distance_codes = 30;
constexpr int bit_length_codes = 19;
// A tree of 286 leaves has 285 inner nodes; the heap counts from 1 and leaves index 0 unused.
constexpr int heap_size = 2 * literal_codes + 1;
constexpr int max_bits = 15;
constexpr int max_bit_length_bits = 7;
constexpr int end_block = 256;
constexpr int rep_3_6 = 16;
constexpr int repz_3_10 = 17;
constexpr int repz_11_138 = 18;
constexpr unsigned symbols_per_block = (1U << (8 + 6)) - 1;

constexpr std::array<int, length_codes> extra_length_bits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, distance_codes> extra_distance_bits = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<int, bit_length_codes> extra_bit_length_bits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                     0, 0, 0, 0, 0, 0, 2, 3, 7};
// The lengths least likely to be used come last, so that their zeros can be left off the end.
constexpr std::array<int, bit_length_codes> bit_length_order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};

// A leaf or an inner node of a Huffman tree. Leaves are indexed by symbol, inner nodes follow from
// the tree's element count on; dad is the index of the parent, and code is kept bit-reversed,
// ready for send_bits.
struct Node {
  unsigned freq = 0;
  unsigned len = 0;
  unsigned dad = 0;
  unsigned code = 0;
};

// Deflate sends Huffman codes from their highest bit, while send_bits sends the lowest bit first.
// So 110 of length 3 is stored as 011.
unsigned reverse_bits(unsigned code, int length) {
  unsigned out = 0;
  for (int i = 0; i < length; ++i) {
    out = (out << 1) | (code & 1);
    code >>= 1;
  }
  return out;
}

// The codes of a tree from its lengths, shortest codes first, in order within a length.
void make_codes(std::span<Node> tree, int max_code, const std::array<int, max_bits + 1>& count) {
  // next holds the first code of each length. With lengths 2, 1, 3, 3 the first codes are 0, 10
  // and 110, and the symbols get 10, 0, 110 and 111.
  std::array<unsigned, max_bits + 1> next{};
  unsigned code = 0;
  for (int bits = 1; bits <= max_bits; ++bits) {
    code = (code + static_cast<unsigned>(count[bits - 1])) << 1;
    next[bits] = code;
  }
  for (int n = 0; n <= max_code; ++n) {
    // Length 0 marks a symbol that is not used, which gets no code.
    const unsigned len = tree[n].len;
    if (len != 0) tree[n].code = reverse_bits(next[len]++, static_cast<int>(len));
  }
}

// Lookup tables from match lengths and distances to their codes, and the fixed Huffman codes.
// Lengths are indexed less 3 and distances less 1, as the callers pass them.
struct Tables {
  std::array<int, 256> length_code{};
  std::array<int, length_codes> base_length{};
  std::array<int, 512> distance_code{};
  std::array<int, distance_codes> base_distance{};
  std::array<Node, literal_codes + 2> fixed_literals{};
  std::array<Node, distance_codes> fixed_distances{};

  Tables() {
    int length = 0;
    int code = 0;
    for (code = 0; code < length_codes - 1; ++code) {
      base_length[code] = length;
      for (int n = 0; n < (1 << extra_length_bits[code]); ++n) length_code[length++] = code;
    }
    // The loop gave index 255 to code 27; it is overwritten here with code 28, which has no extra
    // bits.
    length_code[length - 1] = code;  // a match of 258 has a code of its own
    int distance = 0;
    for (code = 0; code < 16; ++code) {
      base_distance[code] = distance;
      for (int n = 0; n < (1 << extra_distance_bits[code]); ++n) distance_code[distance++] = code;
    }
    // The first 16 codes cover distances 0 to 255. From here on distance counts in steps of 128,
    // so 256 becomes 2.
    distance >>= 7;
    for (; code < distance_codes; ++code) {
      base_distance[code] = distance << 7;
      for (int n = 0; n < (1 << (extra_distance_bits[code] - 7)); ++n) {
        distance_code[256 + distance++] = code;
      }
    }
    std::array<int, max_bits + 1> count{};
    for (int n = 0; n <= 287; ++n) {
      const unsigned len = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
      if (n < static_cast<int>(fixed_literals.size())) fixed_literals[n].len = len;
      ++count[len];
    }
    // The codes come from all 288 lengths, of which the last two are never sent.
    std::array<Node, 288> all{};
    for (int n = 0; n < 288; ++n) all[n].len = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
    make_codes(all, 287, count);
    for (std::size_t n = 0; n < fixed_literals.size(); ++n) fixed_literals[n].code = all[n].code;
    // The fixed distance codes are all 5 bits long, so each code is its own number, reversed.
    for (int n = 0; n < distance_codes; ++n) {
      fixed_distances[n].len = 5;
      fixed_distances[n].code = reverse_bits(static_cast<unsigned>(n), 5);
    }
  }

  // Takes the distance less 1. Small values are looked up directly; 300 goes to entry 256 + 2 =
  // 258, which holds code 16.
  int distance_code_of(unsigned distance) const {
    return distance < 256 ? distance_code[distance] : distance_code[256 + (distance >> 7)];
  }
};

// Built on the first call and shared afterwards; the language makes this initialization happen
// once even with several threads.
const Tables& tables() {
  static const Tables t;
  return t;
}

// What sets the three trees apart when they are built: the cost of extra bits, the number of
// symbols and the longest code allowed.
struct TreeKind {
  const Node* fixed;  // the fixed codes, for their cost; none for the bit lengths
  const int* extra_bits;
  // The first symbol with an entry in extra_bits; the symbols below it have no extra bits.
  int extra_base;
  int elements;
  int max_length;
};

class Deflater {
 public:
  // The zeros after the data let longest_match compare up to 258 bytes from the last positions
  // without leaving the buffer. A 0 in head_ or prev_ means the end of a chain.
  explicit Deflater(std::span<const std::uint8_t> data)
      : window_(data.size() + 2 * max_match, 0), head_(1U << hash_bits, 0), prev_(window_size, 0) {
    std::copy(data.begin(), data.end(), window_.begin());
    lookahead_ = static_cast<unsigned>(data.size());
    // The hash is primed with two bytes, since insert adds the third byte of its position.
    if (lookahead_ >= min_match) {
      hash_ = window_[0];
      update_hash(window_[1]);
    }
    start_block();
  }

  // Meant for one call, since it moves the output away. The last flush happens even for empty
  // input, because the stream needs a final block.
  std::vector<std::uint8_t> run() {
    compress();
    flush_block(true);
    return std::move(out_);
  }

 private:
  // Rolls one byte in and the oldest of three out.
  void update_hash(std::uint8_t c) { hash_ = ((hash_ << hash_shift) ^ c) & hash_mask; }

  // Puts the position into its hash chain; returns the previous head of the chain.
  unsigned insert(unsigned at) {
    // The hash rolls, so positions must be inserted one after another without a gap.
    update_hash(window_[at + min_match - 1]);
    const unsigned previous = head_[hash_];
    // prev_ is a ring: a position overwrites the one 32768 before it, which is already beyond
    // max_distance.
    prev_[at & window_mask] = previous;
    head_[hash_] = at;
    return previous;
  }

  // Follows the chain from candidate for a match longer than prev_length_. Sets match_start_ only
  // when it finds one; otherwise the result is no more than prev_length_, and the caller keeps the
  // earlier match.
  unsigned longest_match(unsigned candidate) {
    unsigned chain = max_chain;
    const std::uint8_t* scan = &window_[start_];
    unsigned best = prev_length_;
    unsigned nice = nice_length;
    // Candidates at or below the limit are too far back or the end of the chain. Position 0 is
    // therefore never matched.
    const unsigned limit = start_ > max_distance ? start_ - max_distance : 0;
    // With a good match already in hand only a quarter of the chain is searched, 32 candidates in
    // place of 128.
    if (prev_length_ >= good_length) chain >>= 2;
    // No match can usefully be longer than the data left, so the search may stop there.
    if (nice > lookahead_) nice = lookahead_;
    do {
      const std::uint8_t* match = &window_[candidate];
      // The third byte is not compared: equal hashes and equal first two bytes make it equal.
      if (match[best] != scan[best] || match[best - 1] != scan[best - 1] || match[0] != scan[0] ||
          match[1] != scan[1]) {
        // Goes on to the loop condition, which steps to the next candidate and counts it.
        continue;
      }
      unsigned len = 3;
      while (len < max_match && scan[len] == match[len]) ++len;
      // Only a strictly longer match replaces the best, so among equals the nearest is kept, with
      // its cheaper distance.
      if (len > best) {
        match_start_ = candidate;
        best = len;
        if (len >= nice) break;
      }
    } while ((candidate = prev_[candidate & window_mask]) > limit && --chain != 0);
    // The comparison may have run into the zeros after the data, so the length is cut to what is
    // left.
    return std::min(best, lookahead_);
  }

  void compress() {
    while (lookahead_ != 0) {
      unsigned hash_head = 0;
      // The last two positions have no three bytes to hash and are not inserted.
      if (lookahead_ >= min_match) hash_head = insert(start_);
      // The match found at the position before is kept while this position is tried; one of the
      // two is chosen below.
      prev_length_ = match_length_;
      prev_match_ = match_start_;
      match_length_ = min_match - 1;
      // Head 0 is an empty chain. A previous match of 16 or more is accepted without a search
      // here.
      if (hash_head != 0 && prev_length_ < max_lazy && start_ - hash_head <= max_distance) {
        match_length_ = longest_match(hash_head);
        if (match_length_ == min_match && start_ - match_start_ > too_far) {
          match_length_ = min_match - 1;
        }
      }
      // The match of the position before is at least as good, so it is sent. It starts at start_ -
      // 1, which explains the distance.
      if (prev_length_ >= min_match && match_length_ <= prev_length_) {
        // The last position that still has three bytes to hash; reckoned before start_ and
        // lookahead_ change.
        const unsigned max_insert = start_ + lookahead_ - min_match;
        const bool full = tally_match(start_ - 1 - prev_match_, prev_length_ - min_match);
        // One byte of the match was already taken off when start_ moved past it.
        lookahead_ -= prev_length_ - 1;
        // The first two positions of the match are already inserted. For a length of 5 the loop
        // runs 3 times and the step after it makes 4, just past the match.
        prev_length_ -= 2;
        do {
          if (++start_ <= max_insert) insert(start_);
        } while (--prev_length_ != 0);
        match_available_ = false;
        match_length_ = min_match - 1;
        ++start_;
        // Only now does start_ stand at the end of the tallied bytes, as flush_block needs.
        if (full) flush_block(false);
      } else if (match_available_) {
        // This position has the longer match, or there was none before, so the earlier byte goes
        // out as a literal. The flush comes before start_ moves, since the byte at start_ is not
        // tallied yet.
        if (tally_literal(window_[start_ - 1])) flush_block(false);
        ++start_;
        --lookahead_;
      } else {
        // Nothing is waiting, as at the start or after a match, so the decision on this byte is
        // put off by one position.
        match_available_ = true;
        ++start_;
        --lookahead_;
      }
    }
    // The last byte may still be waiting. A full block needs no flush here, as run makes the final
    // one.
    if (match_available_) {
      tally_literal(window_[start_ - 1]);
      match_available_ = false;
    }
  }

  // Each symbol: a distance (0 for a literal) and a literal or a length less 3.
  bool tally_literal(std::uint8_t c) {
    // Distance 0 cannot be a real match, so it can mark literals. True tells the caller to flush.
    symbols_.push_back({0, c});
    ++literal_tree_[c].freq;
    return symbols_.size() == symbols_per_block;
  }
  bool tally_match(unsigned distance, unsigned length) {
    symbols_.push_back({distance, length});
    // Length symbols follow the end-of-block symbol: a length of 3 arrives as 0, has code 0 and
    // counts as symbol 257.
    ++literal_tree_[tables().length_code[length] + literals + 1].freq;
    ++distance_tree_[tables().distance_code_of(distance - 1)].freq;
    return symbols_.size() == symbols_per_block;
  }

  void start_block() {
    for (Node& n : literal_tree_) n.freq = 0;
    for (Node& n : distance_tree_) n.freq = 0;
    for (Node& n : bit_length_tree_) n.freq = 0;
    // Each block sends the end symbol once, so it must have a code even when there is no data.
    literal_tree_[end_block].freq = 1;
    optimal_length_ = 0;
    fixed_length_ = 0;
    symbols_.clear();
  }

  // Whether node n weighs less than node m: by frequency, then by depth.
  bool smaller(std::span<const Node> tree, int n, int m) const {
    // On equal frequency the shallower subtree goes first, which keeps the tree from growing deep.
    return tree[n].freq < tree[m].freq || (tree[n].freq == tree[m].freq && depth_[n] <= depth_[m]);
  }

  // Restores the heap below k, with the lightest node at the top. The children of k are at 2k and
  // 2k + 1, so index 1 is the root.
  void sift_down(std::span<const Node> tree, int k) {
    const int v = heap_[k];
    int j = k << 1;
    while (j <= heap_len_) {
      if (j < heap_len_ && smaller(tree, heap_[j + 1], heap_[j])) ++j;
      if (smaller(tree, v, heap_[j])) break;
      heap_[k] = heap_[j];
      k = j;
      j <<= 1;
    }
    heap_[k] = v;
  }

  // The Huffman tree of the frequencies, its lengths limited to the kind's longest; returns the
  // largest code with a nonzero frequency.
  int build_tree(std::span<Node> tree, const TreeKind& kind) {
    int max_code = -1;
    heap_len_ = 0;
    heap_max_ = heap_size;
    for (int n = 0; n < kind.elements; ++n) {
      if (tree[n].freq != 0) {
        // Symbols are visited in rising order, so max_code ends as the largest one in use.
        heap_[++heap_len_] = max_code = n;
        depth_[n] = 0;
      } else {
        tree[n].len = 0;
      }
    }
    // At least two codes, so that each has a length of at least 1.
    while (heap_len_ < 2) {
      const int node = heap_[++heap_len_] = max_code < 2 ? ++max_code : 0;
      tree[node].freq = 1;
      depth_[node] = 0;
      // The forced symbol is never sent. Its frequency of 1 will add one bit for its code of
      // length 1, which is taken off here in advance.
      --optimal_length_;
      if (kind.fixed) fixed_length_ -= kind.fixed[node].len;
    }
    // Makes a heap of the unordered list, from the last node with a child up to the root.
    for (int n = heap_len_ / 2; n >= 1; --n) sift_down(tree, n);
    // Inner nodes take the indices after the symbols, which is why the tree arrays have room for
    // twice as many.
    int node = kind.elements;
    do {
      const int n = heap_[1];
      heap_[1] = heap_[heap_len_--];
      sift_down(tree, 1);
      const int m = heap_[1];
      // The nodes taken out are stacked from the far end of heap_, lightest last, so that
      // make_lengths meets each parent before its children.
      heap_[--heap_max_] = n;
      heap_[--heap_max_] = m;
      tree[node].freq = tree[n].freq + tree[m].freq;
      depth_[node] = static_cast<std::uint8_t>(std::max(depth_[n], depth_[m]) + 1);
      tree[n].dad = tree[m].dad = static_cast<unsigned>(node);
      // The joined node takes the place of the second one and sinks to where its weight belongs.
      heap_[1] = node++;
      sift_down(tree, 1);
    } while (heap_len_ >= 2);
    heap_[--heap_max_] = heap_[1];
    make_lengths(tree, kind, max_code);
    make_codes(tree, max_code, bit_count_);
    return max_code;
  }

  // Sets each node's length to its parent's plus 1, adds up the cost in bits, and then repairs
  // lengths above the limit. Leaves bit_count_ filled for make_codes.
  void make_lengths(std::span<Node> tree, const TreeKind& kind, int max_code) {
    bit_count_.fill(0);
    tree[heap_[heap_max_]].len = 0;  // the root
    int overflow = 0;
    int h = heap_max_ + 1;
    for (; h < heap_size; ++h) {
      const int n = heap_[h];
      int bits = static_cast<int>(tree[tree[n].dad].len) + 1;
      if (bits > kind.max_length) {
        // Cutting lengths leaves more codes than the limit has room for; overflow counts the nodes
        // cut.
        bits = kind.max_length;
        ++overflow;
      }
      tree[n].len = static_cast<unsigned>(bits);
      if (n > max_code) continue;  // not a leaf
      ++bit_count_[bits];
      const int extra = n >= kind.extra_base ? kind.extra_bits[n - kind.extra_base] : 0;
      // Adds what all uses of the symbol cost, code and extra bits together, while the fixed cost
      // is gathered beside it for flush_block to compare.
      optimal_length_ += static_cast<long>(tree[n].freq) * (bits + extra);
      if (kind.fixed)
        fixed_length_ += static_cast<long>(tree[n].freq) * (kind.fixed[n].len + extra);
    }
    if (overflow == 0) return;
    do {
      // Finds the longest length below the limit in use. One of its leaves moves down a level and
      // takes an overflowing leaf as its brother, so two nodes of overflow are settled each time.
      int bits = kind.max_length - 1;
      while (bit_count_[bits] == 0) --bits;
      --bit_count_[bits];
      bit_count_[bits + 1] += 2;
      --bit_count_[kind.max_length];
      overflow -= 2;
    } while (overflow > 0);
    // Hands the repaired counts out again, longest first, starting from the least frequent symbols
    // at the end of heap_. The order by frequency is kept, and the cost is corrected by each
    // change.
    for (int bits = kind.max_length; bits != 0; --bits) {
      int n = bit_count_[bits];
      while (n != 0) {
        const int m = heap_[--h];
        // Inner nodes get no code, so they are skipped without using up a count.
        if (m > max_code) continue;
        if (static_cast<int>(tree[m].len) != bits) {
          optimal_length_ += (static_cast<long>(bits) - tree[m].len) * tree[m].freq;
          tree[m].len = static_cast<unsigned>(bits);
        }
        --n;
      }
    }
  }

  // Counts the runs of code lengths of a tree into the bit-length tree's frequencies, or, with
  // send, sends them.
  void walk_lengths(std::span<Node> tree, int max_code, bool send) {
    // No length equals -1, so the first run of each tree sends its length before any repeat code.
    int prevlen = -1;
    int nextlen = static_cast<int>(tree[0].len);
    int count = 0;
    int max_count = 7;
    int min_count = 4;
    if (nextlen == 0) {
      max_count = 138;
      min_count = 3;
    }
    // Differs from every real length, so the last run ends at max_code. It stays in place for the
    // sending pass, which must walk the same runs.
    if (!send) tree[max_code + 1].len = 0xffff;  // a guard
    for (int n = 0; n <= max_code; ++n) {
      const int curlen = nextlen;
      nextlen = static_cast<int>(tree[n + 1].len);
      // Lengthens the run until the length changes or the repeat code can hold no more.
      if (++count < max_count && curlen == nextlen) continue;
      if (count < min_count) {
        if (send) {
          do send_code(curlen, bit_length_tree_);
          while (--count != 0);
        } else {
          bit_length_tree_[curlen].freq += static_cast<unsigned>(count);
        }
      } else if (curlen != 0) {
        // The repeat code copies the length before it, so a new length is sent once first: five 8s
        // after a 7 go out as 8 and a repeat of 4.
        if (curlen != prevlen) {
          if (send) {
            send_code(curlen, bit_length_tree_);
            --count;
          } else {
            ++bit_length_tree_[curlen].freq;
          }
        }
        if (send) {
          send_code(rep_3_6, bit_length_tree_);
          send_bits(static_cast<unsigned>(count - 3), 2);
        } else {
          ++bit_length_tree_[rep_3_6].freq;
        }
      } else if (count <= 10) {
        // Runs of 3 to 10 zeros: 8 zeros are sent as code 17 and the value 5 in 3 bits.
        if (send) {
          send_code(repz_3_10, bit_length_tree_);
          send_bits(static_cast<unsigned>(count - 3), 3);
        } else {
          ++bit_length_tree_[repz_3_10].freq;
        }
      } else {
        if (send) {
          send_code(repz_11_138, bit_length_tree_);
          send_bits(static_cast<unsigned>(count - 11), 7);
        } else {
          ++bit_length_tree_[repz_11_138].freq;
        }
      }
      count = 0;
      prevlen = curlen;
      if (nextlen == 0) {
        max_count = 138;
        min_count = 3;
      } else if (curlen == nextlen) {
        // The next run continues the same length, so it needs no first copy: 3 to 6 repeats
        // instead of 4 to 7 entries.
        max_count = 6;
        min_count = 3;
      } else {
        max_count = 7;
        min_count = 4;
      }
    }
  }

  void send_bits(unsigned value, int length) {
    // Fewer than 8 bits wait between calls, so the 64-bit store has ample room for a value.
    bits_ |= static_cast<std::uint64_t>(value) << bit_count_pending_;
    bit_count_pending_ += length;
    while (bit_count_pending_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      bit_count_pending_ -= 8;
    }
  }
  void send_code(int c, std::span<const Node> tree) {
    send_bits(tree[c].code, static_cast<int>(tree[c].len));
  }
  // Fills the last byte with zero bits; when no bits are waiting it adds nothing.
  void align() {
    if (bit_count_pending_ > 0) out_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    bit_count_pending_ = 0;
  }

  // Replays the block's symbols with the given codes, which must be those announced by the block
  // header, and closes with the end symbol.
  void send_symbols(std::span<const Node> lit, std::span<const Node> dist) {
    const Tables& t = tables();
    for (const auto& [distance, value] : symbols_) {
      if (distance == 0) {
        send_code(static_cast<int>(value), lit);
        continue;
      }
      int code = t.length_code[value];
      send_code(code + literals + 1, lit);
      if (extra_length_bits[code] != 0) {
        // The code names a range, and the extra bits give the place in it: a length of 12 arrives
        // as 9, whose code 8 starts at 8, so the extra bit is 1.
        send_bits(value - static_cast<unsigned>(t.base_length[code]), extra_length_bits[code]);
      }
      const unsigned d = distance - 1;
      code = t.distance_code_of(d);
      send_code(code, dist);
      if (extra_distance_bits[code] != 0) {
        send_bits(d - static_cast<unsigned>(t.base_distance[code]), extra_distance_bits[code]);
      }
    }
    send_code(end_block, lit);
  }

  void flush_block(bool last) {
    const Tables& t = tables();
    const TreeKind literal_kind{t.fixed_literals.data(), extra_length_bits.data(), literals + 1,
                                literal_codes, max_bits};
    const TreeKind distance_kind{t.fixed_distances.data(), extra_distance_bits.data(), 0,
                                 distance_codes, max_bits};
    const TreeKind bit_length_kind{nullptr, extra_bit_length_bits.data(), 0, bit_length_codes,
                                   max_bit_length_bits};
    // Both trees must exist before their lengths can be counted, and those counts are needed to
    // build the tree of the bit lengths.
    const int literal_max = build_tree(literal_tree_, literal_kind);
    const int distance_max = build_tree(distance_tree_, distance_kind);
    walk_lengths(literal_tree_, literal_max, false);
    walk_lengths(distance_tree_, distance_max, false);
    build_tree(bit_length_tree_, bit_length_kind);
    int max_blindex = bit_length_codes - 1;
    // Drops the unused lengths at the end of the order. The end symbol has a length from 1 to 15,
    // all of which stand at rank 4 or later, so the search stops in time.
    for (; max_blindex >= 3; --max_blindex) {
      if (bit_length_tree_[bit_length_order[max_blindex]].len != 0) break;
    }
    // The cost of the dynamic header: 3 bits for each bit length sent, and the three counts of 5,
    // 5 and 4 bits.
    optimal_length_ += 3 * (max_blindex + 1) + 5 + 5 + 4;
    // Adds the 3 bits of the block type and rounds up to whole bytes.
    long optimal_bytes = (optimal_length_ + 3 + 7) >> 3;
    const long fixed_bytes = (fixed_length_ + 3 + 7) >> 3;
    // On a tie the fixed codes win, as the equality test below shows.
    if (fixed_bytes <= optimal_bytes) optimal_bytes = fixed_bytes;
    const unsigned stored = start_ - block_start_;
    // The 4 bytes are the length and its complement, which precede stored data.
    if (static_cast<long>(stored) + 4 <= optimal_bytes) {
      send_bits(last ? 1 : 0, 3);
      align();
      // Only the low 16 bits of each are sent, low byte first.
      for (const unsigned v : {stored, ~stored}) {
        out_.push_back(static_cast<std::uint8_t>(v));
        out_.push_back(static_cast<std::uint8_t>(v >> 8));
      }
      out_.insert(out_.end(), window_.begin() + block_start_, window_.begin() + start_);
    } else if (fixed_bytes == optimal_bytes) {
      send_bits((1U << 1) + (last ? 1 : 0), 3);
      send_symbols(t.fixed_literals, t.fixed_distances);
    } else {
      send_bits((2U << 1) + (last ? 1 : 0), 3);
      // The end symbol, 256, is always in use, so literal_max + 1 is at least 257 and the
      // difference is not negative.
      send_bits(static_cast<unsigned>(literal_max + 1 - 257), 5);
      send_bits(static_cast<unsigned>(distance_max + 1 - 1), 5);
      send_bits(static_cast<unsigned>(max_blindex + 1 - 4), 4);
      for (int rank = 0; rank <= max_blindex; ++rank) {
        send_bits(bit_length_tree_[bit_length_order[rank]].len, 3);
      }
      // Repeats the walk that was counted above, now with the codes built from those counts.
      walk_lengths(literal_tree_, literal_max, true);
      walk_lengths(distance_tree_, distance_max, true);
      send_symbols(literal_tree_, distance_tree_);
    }
    start_block();
    // The next block begins where this one ended; start_ may not have moved since the last tallied
    // byte.
    block_start_ = start_;
    if (last) align();
  }

  std::vector<std::uint8_t> window_;  // the data, then zeros that matches may look into
  std::vector<unsigned> head_;
  std::vector<unsigned> prev_;
  unsigned hash_ = 0;
  unsigned start_ = 0;
  unsigned block_start_ = 0;
  unsigned lookahead_ = 0;
  // 2 stands for no match, being one less than the shortest.
  unsigned match_length_ = min_match - 1;
  unsigned prev_length_ = min_match - 1;
  unsigned match_start_ = 0;
  unsigned prev_match_ = 0;
  bool match_available_ = false;

  std::vector<std::pair<unsigned, unsigned>> symbols_;
  // Room for the leaves, the inner nodes and the guard of walk_lengths.
  std::array<Node, heap_size> literal_tree_{};
  std::array<Node, 2 * distance_codes + 1> distance_tree_{};
  std::array<Node, 2 * bit_length_codes + 1> bit_length_tree_{};
  std::array<int, max_bits + 1> bit_count_{};
  // Serves two uses at once in build_tree: the heap from the front, the finished order from the
  // back.
  std::array<int, heap_size + 1> heap_{};
  std::array<std::uint8_t, heap_size> depth_{};
  int heap_len_ = 0;
  int heap_max_ = 0;
  long optimal_length_ = 0;
  long fixed_length_ = 0;

  std::vector<std::uint8_t> out_;
  std::uint64_t bits_ = 0;
  int bit_count_pending_ = 0;
};

// a is 1 plus the sum of the bytes and b the sum of all values of a, both modulo 65521. The single
// byte 97 gives 98 for both, or 0x00620062.
std::uint32_t adler32(std::span<const std::uint8_t> data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

}  // namespace

std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> data) {
  // An empty result means refused input; even empty data gives a stream of 8 bytes.
  if (data.size() > zlib_stream_largest_input) return {};
  std::vector<std::uint8_t> out = {0x78, 0x9C};  // a 32 KiB window, the default level
  const std::vector<std::uint8_t> body = Deflater(data).run();
  out.insert(out.end(), body.begin(), body.end());
  // Taken over the uncompressed data and sent highest byte first, unlike the lengths inside the
  // deflate body.
  const std::uint32_t check = adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(check >> shift));
  return out;
}

}  // namespace toerma
