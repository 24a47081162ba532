// Blocks of bytes: one interface, one implementation per instruction set,
// and how blocks are read from an input.
//
// A block is kWidth bytes loaded from a string. Comparing it with a byte,
// or with another block, gives Lanes: one flag per byte, kept in the
// register the block came in, so that flags combine, shift by a byte and
// add up without leaving it. Lanes become a Mask, a set of byte positions,
// where a scan needs positions: the lowest, the highest, how many.
//
//   BlockSse2  16 bytes in an SSE2 register; a Mask is a movemask
//   BlockWord  8 bytes in a 64-bit integer, flags from carry-free zero-byte
//              tests; needs nothing but the C++ standard
//
// BlockSse2 exists whenever the target has SSE2, so that its tests run on
// every such machine; ActiveBlock, what the library scans with, is BlockSse2
// only when HOPWISE_SIMD is on as well, BlockWord otherwise.
//
// A Text reads its blocks where the input lies, with one forward and one
// backward Cursor over it.
#ifndef HOPWISE_BLOCK_H
#define HOPWISE_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cast.h"

#ifndef HOPWISE_SIMD
#define HOPWISE_SIMD 1
#endif

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define HOPWISE_HAVE_SSE2 1
#include <emmintrin.h>
#include <tmmintrin.h>
#if defined(__GNUC__) || defined(__clang__)
#include <cpuid.h>
#else
#include <intrin.h>
#endif
#else
#define HOPWISE_HAVE_SSE2 0
#endif

// Whether Text::BlockAt may load blocks where they lie, an aligned one
// taking in bytes past an input (a build may set it; 0 gathers every block
// byte by byte):
// - not under AddressSanitizer, which reports such a load, nor under
//   ThreadSanitizer (a use of freed memory when a freed block lies next) or
//   MemorySanitizer; gathered, each byte read, one the result depends on,
//   is checked;
// - only on x86: elsewhere a load may be checked against the tag of the
//   allocation it touches (AArch64's memory tagging checks every 16 bytes),
//   so one that reaches past an input could fault.
#ifndef HOPWISE_READ_IN_PLACE
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HOPWISE_READ_IN_PLACE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define HOPWISE_READ_IN_PLACE 0
#endif
#endif
#endif
#if !defined(HOPWISE_READ_IN_PLACE) && !defined(__x86_64__) && !defined(__i386__) && \
    !defined(_M_X64) && !defined(_M_IX86)
#define HOPWISE_READ_IN_PLACE 0
#endif
#ifndef HOPWISE_READ_IN_PLACE
#define HOPWISE_READ_IN_PLACE 1
#endif

namespace hopwise::block {

// Index of the lowest and of the highest set bit of a non-zero value, and
// the number of set bits.
inline unsigned LowestBit(std::uint64_t iBits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(iBits));
#else
  unsigned iTmp = 0;
  for (; (iBits & 1) == 0; iBits >>= 1) {
    ++iTmp;
  }
  return iTmp;
#endif
}
inline unsigned HighestBit(std::uint64_t iBits) {
#if defined(__GNUC__) || defined(__clang__)
  return 63 - static_cast<unsigned>(__builtin_clzll(iBits));
#else
  unsigned iTmp = 0;
  for (; iBits > 1; iBits >>= 1) {
    ++iTmp;
  }
  return iTmp;
#endif
}
// Set bits of every byte value.
struct ByteCounts {
  unsigned char acCount[256];
  constexpr ByteCounts() : acCount() {
    for (unsigned iTmp = 1; iTmp < 256; ++iTmp) {
      acCount[iTmp] = static_cast<unsigned char>((iTmp & 1) + acCount[iTmp / 2]);
    }
  }
};
inline constexpr ByteCounts kByteCounts{};

inline unsigned BitCount(std::uint64_t iBits) {
#if defined(__POPCNT__) && (defined(__GNUC__) || defined(__clang__))
  return static_cast<unsigned>(__builtin_popcountll(iBits));
#endif
  iBits -= (iBits >> 1) & 0x5555555555555555ULL;
  iBits = (iBits & 0x3333333333333333ULL) + ((iBits >> 2) & 0x3333333333333333ULL);
  iBits = (iBits + (iBits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((iBits * 0x0101010101010101ULL) >> 56);
}

// The first n of kWidth values set, for every n from 0 to kWidth: bit
// kStride * i for value i.
template <class Bits, unsigned kStride, std::size_t kWidth>
struct PrefixTable {
  Bits aiBits[kWidth + 1];
  constexpr PrefixTable() : aiBits() {
    for (std::size_t iTmp = 1; iTmp <= kWidth; ++iTmp) {
      aiBits[iTmp] = static_cast<Bits>(aiBits[iTmp - 1] | (Bits{1} << (kStride * (iTmp - 1))));
    }
  }
};
template <class Bits, unsigned kStride, std::size_t kWidth>
inline constexpr PrefixTable<Bits, kStride, kWidth> kPrefix{};

// A set of byte positions of a block: byte i is bit kStride * i.
template <class Bits, unsigned kStride, std::size_t kWidth>
class Mask {
 public:
  // Empty when value-initialized (Mask(), Mask{}); left as it is found
  // otherwise, so that arrays of masks cost nothing until written.
  Mask() = default;
  constexpr explicit Mask(Bits iIn) : iBits(iIn) {}

  // Bytes [0, iBytes), and bytes [iBytes, kWidth); 0 <= iBytes <= kWidth.
  static Mask Below(std::size_t iBytes) {
    return Mask(kPrefix<Bits, kStride, kWidth>.aiBits[iBytes]);
  }
  static Mask From(std::size_t iBytes) { return ~Below(iBytes); }
  // The marks of bytes iBytes and on, moved to bytes 0 and on.
  Mask Down(std::size_t iBytes) const {
    return Mask(static_cast<Bits>(iBits >> (kStride * iBytes)));
  }

  // Each byte takes the mark of the byte kBytes before it; the first kBytes
  // take the last of tmpPrev, the block before.
  template <unsigned kBytes>
  Mask Before(Mask tmpPrev) const {
    return Mask(static_cast<Bits>(
        ((iBits << (kStride * kBytes)) | (tmpPrev.iBits >> (kStride * (kWidth - kBytes)))) & kAll));
  }
  Mask operator&(Mask tmpOther) const { return Mask(static_cast<Bits>(iBits & tmpOther.iBits)); }
  Mask operator|(Mask tmpOther) const { return Mask(static_cast<Bits>(iBits | tmpOther.iBits)); }
  Mask operator~() const { return Mask(static_cast<Bits>(iBits ^ kAll)); }
  // The marks of this mask that tmpOther lacks.
  Mask Without(Mask tmpOther) const { return Mask(static_cast<Bits>(iBits & ~tmpOther.iBits)); }
  explicit operator bool() const { return iBits != 0; }
  // The bits themselves, for tables indexed by them.
  Bits Raw() const { return iBits; }

  // Of a mask that is not empty: the lowest and the highest byte.
  std::size_t Lowest() const { return LowestBit(iBits) / kStride; }
  std::size_t Highest() const { return HighestBit(iBits) / kStride; }
  // The lowest byte, or kWidth for an empty mask: a mark past the last
  // byte's stands in for it, so that no branch is needed.
  std::size_t LowestOrWidth() const {
    if constexpr (kStride * kWidth < 8 * sizeof(Bits) || kStride > 1) {
      return (LowestBit(iBits | kPast) + kStride - 1) / kStride;
    } else {
      return iBits != 0 ? Lowest() : kWidth;
    }
  }
  std::size_t Count() const {
    if constexpr (kStride == 8) {
      // One bit at the bottom of each byte: a multiplication adds them up.
      return static_cast<std::size_t>((iBits * 0x0101010101010101ULL) >> 56);
    } else if constexpr (kWidth <= 16) {
      // Two look-ups beat the shift-and-add sequence when the target has
      // no popcnt.
      return static_cast<std::size_t>(kByteCounts.acCount[iBits & 0xFF]) +
             kByteCounts.acCount[(iBits >> 8) & 0xFF];
    } else {
      return BitCount(iBits);
    }
  }
  Mask WithoutLowest() const { return Mask(static_cast<Bits>(iBits & (iBits - 1))); }
  // The byte of the iIndex-th mark from the lowest (from 0), of a mask with
  // more than iIndex.
  std::size_t Nth(std::size_t iIndex) const {
    Mask tmpRest = *this;
    for (; iIndex > 0; --iIndex) {
      tmpRest = tmpRest.WithoutLowest();
    }
    return tmpRest.Lowest();
  }

  // The bytes from the lowest: for (std::size_t iByte : tmpMask).
  class Iterator {
   public:
    explicit Iterator(Mask tmpIn) : tmpRest(tmpIn) {}
    std::size_t operator*() const { return tmpRest.Lowest(); }
    Iterator& operator++() {
      tmpRest = tmpRest.WithoutLowest();
      return *this;
    }
    bool operator!=(const Iterator& tmpOther) const {
      return tmpRest.iBits != tmpOther.tmpRest.iBits;
    }

   private:
    Mask tmpRest;
  };
  Iterator begin() const { return Iterator(*this); }
  Iterator end() const { return Iterator(Mask()); }

 private:
  static constexpr Bits kAll = kPrefix<Bits, kStride, kWidth>.aiBits[kWidth];
  static constexpr Bits kPast =
      Bits{1} << (kStride * kWidth < 8 * sizeof(Bits) ? kStride * kWidth : 8 * sizeof(Bits) - 1);
  Bits iBits;
};

// Eight bytes in a word; byte i of the string is byte i of the word on any
// host. A lane is bit 0 of its byte, so that lanes add up in place.
class BlockWord {
 public:
  static constexpr std::size_t kWidth = 8;
  using Mask = block::Mask<std::uint64_t, 8, kWidth>;

  class Lanes {
   public:
    constexpr explicit Lanes(std::uint64_t iIn = 0) : iFlags(iIn) {}
    static Lanes All() { return Lanes(kOnes); }
    // The lanes of bytes [0, iBytes), 0 <= iBytes <= kWidth.
    static Lanes Below(std::size_t iBytes) {
      return Lanes(kPrefix<std::uint64_t, 8, 8>.aiBits[iBytes]);
    }
    Lanes operator&(Lanes tmpOther) const { return Lanes(iFlags & tmpOther.iFlags); }
    Lanes operator|(Lanes tmpOther) const { return Lanes(iFlags | tmpOther.iFlags); }
    Lanes operator~() const { return Lanes(iFlags ^ kOnes); }
    Lanes Without(Lanes tmpOther) const { return Lanes(iFlags & ~tmpOther.iFlags); }
    // Each byte's flag becomes that of the byte kBytes before it; the first
    // kBytes take the last of tmpPrev, the block before.
    template <unsigned kBytes>
    Lanes Before(Lanes tmpPrev) const {
      return Lanes((iFlags << (8 * kBytes)) | (tmpPrev.iFlags >> (64 - 8 * kBytes)));
    }
    Mask Bits() const { return Mask(iFlags); }

   private:
    friend class BlockWord;
    std::uint64_t iFlags;
  };

  // The set flags of any number of blocks: each block's are added up by
  // one multiplication (a byte's sum would wrap after 255 blocks).
  class Tally {
   public:
    void Add(Lanes tmpLanes) { iTotal += CastTo<std::size_t>((tmpLanes.iFlags * kOnes) >> 56); }
    std::size_t Total() const { return iTotal; }

   private:
    std::size_t iTotal = 0;
  };

  explicit BlockWord(const char* pcBytes) {
    std::memcpy(&iWord, pcBytes, sizeof iWord);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    iWord = __builtin_bswap64(iWord);
#endif
  }
  // The kWidth bytes from kWidth-aligned pcBytes.
  static BlockWord Aligned(const char* pcBytes) { return BlockWord(pcBytes); }
  // Bytes iShift to kWidth - 1 of tmpLow, then the first iShift of tmpHigh;
  // iShift < kWidth.
  static BlockWord Joined(const BlockWord& tmpLow, const BlockWord& tmpHigh, std::size_t iShift) {
    return iShift == 0
               ? tmpLow
               : BlockWord((tmpLow.iWord >> (8 * iShift)) | (tmpHigh.iWord << (64 - 8 * iShift)));
  }
  Lanes Eq(char cByte) const {
    return Lanes(ZeroBytes(iWord ^ (kOnes * static_cast<unsigned char>(cByte))));
  }
  Lanes Eq(const BlockWord& tmpOther) const { return Lanes(ZeroBytes(iWord ^ tmpOther.iWord)); }
  // Writes the kWidth bytes to pcOut.
  void Store(char* pcOut) const {
    std::uint64_t iBytes = iWord;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    iBytes = __builtin_bswap64(iBytes);
#endif
    std::memcpy(pcOut, &iBytes, sizeof iBytes);
  }
  // The block with its bytes from iBytes on made NUL.
  BlockWord Keep(std::size_t iBytes) const {
    return BlockWord(iWord & (Lanes::Below(iBytes).iFlags * 0xFF));
  }
  // The block with its bytes before iFrom and from iTo on made NUL.
  BlockWord Keep(std::size_t iFrom, std::size_t iTo) const {
    return BlockWord(iWord & (Lanes::Below(iTo).Without(Lanes::Below(iFrom)).iFlags * 0xFF));
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  static constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  explicit BlockWord(std::uint64_t iIn) : iWord(iIn) {}
  // Bit 8 * i set where byte i of iX is zero; exact, no borrow between bytes.
  static std::uint64_t ZeroBytes(std::uint64_t iX) {
    return ~(((iX & kLow7) + kLow7) | iX | kLow7) >> 7;
  }
  std::uint64_t iWord;
};

#if HOPWISE_HAVE_SSE2
// 16 bytes of 0xFF, then 16 of 0: the lanes of the first n bytes start at
// 16 - n.
alignas(16) inline constexpr unsigned char kFirstLanes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Sixteen bytes in an SSE2 register; a lane is a byte of 0xFF or 0.
class BlockSse2 {
 public:
  static constexpr std::size_t kWidth = 16;
  using Mask = block::Mask<std::uint32_t, 1, kWidth>;

  class Lanes {
   public:
    explicit Lanes(__m128i vIn = _mm_setzero_si128()) : vFlags(vIn) {}
    static Lanes All() { return Lanes(_mm_set1_epi8(-1)); }
    static Lanes Below(std::size_t iBytes) {
      return Lanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstLanes + 16 - iBytes)));
    }
    Lanes operator&(Lanes tmpOther) const { return Lanes(_mm_and_si128(vFlags, tmpOther.vFlags)); }
    Lanes operator|(Lanes tmpOther) const { return Lanes(_mm_or_si128(vFlags, tmpOther.vFlags)); }
    Lanes operator~() const { return Lanes(_mm_xor_si128(vFlags, _mm_set1_epi8(-1))); }
    Lanes Without(Lanes tmpOther) const { return Lanes(_mm_andnot_si128(tmpOther.vFlags, vFlags)); }
    template <unsigned kBytes>
    Lanes Before(Lanes tmpPrev) const {
      return Lanes(_mm_or_si128(_mm_slli_si128(vFlags, kBytes),
                                _mm_srli_si128(tmpPrev.vFlags, 16 - kBytes)));
    }
    Mask Bits() const { return Mask(static_cast<std::uint32_t>(_mm_movemask_epi8(vFlags))); }

   private:
    friend class BlockSse2;
    __m128i vFlags;
  };

  // The set lanes of any number of blocks, in the register: a set lane is
  // 0xFF, so each block adds 255 per lane to one of two 64-bit sums, which
  // cannot wrap (byte-wide sums would after 255 blocks).
  class Tally {
   public:
    void Add(Lanes tmpLanes) {
      vSums = _mm_add_epi64(vSums, _mm_sad_epu8(tmpLanes.vFlags, _mm_setzero_si128()));
    }
    std::size_t Total() const {
      alignas(16) std::uint64_t aiHalves[2];
      _mm_store_si128(reinterpret_cast<__m128i*>(aiHalves), vSums);
      return CastTo<std::size_t>((aiHalves[0] + aiHalves[1]) / 255);
    }

   private:
    __m128i vSums = _mm_setzero_si128();
  };

  explicit BlockSse2(const char* pcBytes)
      : vBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcBytes))) {}
  static BlockSse2 Aligned(const char* pcBytes) {
    return BlockSse2(_mm_load_si128(reinterpret_cast<const __m128i*>(pcBytes)));
  }
  // Bytes iShift to 15 of tmpLow, then the first iShift of tmpHigh; iShift
  // < 16. SSE2 shifts bytes by a constant only: the two blocks are stored
  // side by side and loaded back from iShift on, a few instructions with no
  // branch on the shift.
  static BlockSse2 Joined(const BlockSse2& tmpLow, const BlockSse2& tmpHigh, std::size_t iShift) {
    alignas(16) char acPair[2 * kWidth];
    _mm_store_si128(reinterpret_cast<__m128i*>(acPair), tmpLow.vBytes);
    _mm_store_si128(reinterpret_cast<__m128i*>(acPair + kWidth), tmpHigh.vBytes);
    return BlockSse2(acPair + iShift);
  }
  Lanes Eq(char cByte) const { return Lanes(_mm_cmpeq_epi8(vBytes, _mm_set1_epi8(cByte))); }
  Lanes Eq(const BlockSse2& tmpOther) const {
    return Lanes(_mm_cmpeq_epi8(vBytes, tmpOther.vBytes));
  }
  void Store(char* pcOut) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(pcOut), vBytes); }
  __m128i Vector() const { return vBytes; }
  BlockSse2 Keep(std::size_t iBytes) const {
    return BlockSse2(_mm_and_si128(vBytes, Lanes::Below(iBytes).vFlags));
  }
  BlockSse2 Keep(std::size_t iFrom, std::size_t iTo) const {
    return BlockSse2(_mm_and_si128(vBytes, Lanes::Below(iTo).Without(Lanes::Below(iFrom)).vFlags));
  }

 private:
  explicit BlockSse2(__m128i vIn) : vBytes(vIn) {}
  __m128i vBytes;
};

// SSSE3's byte shuffle packs the bytes a block keeps in a few
// instructions. Targets that do not promise SSSE3 still build the code that
// uses it, and call it only once the processor says it has it (Shuffles).
#if defined(__GNUC__) || defined(__clang__)
#define HOPWISE_SHUFFLING_LOOP inline __attribute__((target("ssse3")))
#define HOPWISE_SHUFFLING inline __attribute__((target("ssse3"), always_inline))
#else
#define HOPWISE_SHUFFLING_LOOP inline
#define HOPWISE_SHUFFLING inline
#endif

// Asked once; the answer never changes while the program runs.
inline bool Shuffles() {
  static const bool bHas = [] {
#if defined(__GNUC__) || defined(__clang__)
    unsigned aiRegs[4] = {};
    return __get_cpuid(1, &aiRegs[0], &aiRegs[1], &aiRegs[2], &aiRegs[3]) != 0 &&
           (aiRegs[2] & bit_SSSE3) != 0;
#else
    int aiRegs[4];
    __cpuid(aiRegs, 1);
    return (aiRegs[2] & (1 << 9)) != 0;
#endif
  }();
  return bHas;
}

// For each set of bytes to drop from eight (bit i: byte i), the shuffle
// that packs the others to the front: their indices in order, then 0x80,
// which makes a zero byte.
struct PackTable {
  std::uint64_t aiOrder[256];
  constexpr PackTable() : aiOrder() {
    for (unsigned iDrop = 0; iDrop < 256; ++iDrop) {
      std::uint64_t iOrder = 0x8080808080808080ULL;
      unsigned iTo = 0;
      for (unsigned iByte = 0; iByte < 8; ++iByte) {
        if ((iDrop >> iByte & 1) == 0) {
          iOrder = (iOrder & ~(0xFFULL << 8 * iTo)) | std::uint64_t{iByte} << 8 * iTo;
          ++iTo;
        }
      }
      aiOrder[iDrop] = iOrder;
    }
  }
};
inline constexpr PackTable kPack{};

// Stores the bytes of tmpBlock that tmpDrop lacks, in order, at pcOut and
// returns their end; the 16 bytes from pcOut are written over. Each half is
// packed in place and stored right after what the one before kept.
HOPWISE_SHUFFLING char* StoreWithout(const BlockSse2& tmpBlock, BlockSse2::Mask tmpDrop,
                                     char* pcOut) {
  const unsigned iLow = tmpDrop.Raw() & 0xFF;
  const unsigned iHigh = tmpDrop.Raw() >> 8;
  const __m128i vOrder =
      _mm_set_epi64x(static_cast<long long>(kPack.aiOrder[iHigh] + 0x0808080808080808ULL),
                     static_cast<long long>(kPack.aiOrder[iLow]));
  const __m128i vPacked = _mm_shuffle_epi8(tmpBlock.Vector(), vOrder);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(pcOut), vPacked);
  pcOut += 8 - kByteCounts.acCount[iLow];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(pcOut), _mm_unpackhi_epi64(vPacked, vPacked));
  return pcOut + 8 - kByteCounts.acCount[iHigh];
}

#endif

// A block of NUL bytes, aligned as every block type needs.
alignas(16) inline constexpr char kNulBlock[16] = {};

#if HOPWISE_HAVE_SSE2 && HOPWISE_SIMD
using ActiveBlock = BlockSse2;
#else
using ActiveBlock = BlockWord;
#endif

// A Text is one input, read where it lies: its bytes run to its first NUL
// byte, or to its limit when none comes before (a terminated string is
// limited by the capacity, one given with its length by that length). A
// block read from it has NUL bytes from the limit on, so that every scan
// finds the end as a NUL; what follows the end in a block is for the scan
// to mask off.
//
// No load reaches past the text unaligned. A block that lies in the bytes
// that may be read is loaded as it lies. Of a text of a block or more, one
// that runs past the limit is the block that ends at the limit, moved
// down, and one that starts before the text is its first block, moved up.
// The blocks of a shorter text are put together from the one or two blocks
// aligned to the block width that hold their bytes, as strlen reads: each
// holds a byte of the text, so it is in a page that is mapped and never
// crosses into the next, and memory checkers accept an aligned load that
// is only partly inside an allocation; bytes outside the text are made
// NUL, so that none the result depends on comes from outside it. A
// terminated string's terminator is found first in aligned blocks the same
// way, so that its limit is where it ends.
template <class B>
class Text {
 public:
  // bWhole: every byte before the limit may be read; otherwise those up to
  // the first NUL byte only.
  Text(const char* pcIn, std::size_t iLimitIn, bool bWhole = true)
      : pcBytes(pcIn),
        iLimit(bWhole ? iLimitIn : Readable(pcIn, iLimitIn)),
        iDirect(Direct(iLimit)) {}
  const char* Data() const { return pcBytes; }
  std::size_t Limit() const { return iLimit; }
  // The text up to iTo at most.
  Text Until(std::size_t iTo) const {
    Text tmpOut = *this;
    tmpOut.iLimit = iTo < iLimit ? iTo : iLimit;
    tmpOut.iDirect = Direct(tmpOut.iLimit);
    return tmpOut;
  }
  // A byte at or before the end; NUL from the limit on.
  char At(std::size_t iPos) const { return iPos < iLimit ? pcBytes[iPos] : '\0'; }

  // The kWidth bytes from iPos, at or before the end, or (reading back) of
  // a block that ends after 0 and at or before the end; bytes before 0 are
  // NUL.
  B BlockAt(std::ptrdiff_t iPos) const {
    // A block in bytes that may all be read: no question to ask.
    if (static_cast<std::size_t>(iPos) < iDirect) {
      return B(pcBytes + iPos);
    }
    if (!HOPWISE_READ_IN_PLACE) {
      return Gathered(iPos);
    }
    // Of a text of a block or more, a block that runs past the limit is
    // the one that ends at the limit, moved down to start at iPos, and one
    // that starts before the text is its first block, moved up.
    if (iLimit >= B::kWidth) {
      const B tmpNul = B::Aligned(kNulBlock);
      if (iPos < 0) {
        return B::Joined(tmpNul, B(pcBytes), static_cast<std::size_t>(iPos + kWidth));
      }
      const std::size_t iSkip = static_cast<std::size_t>(iPos) - (iLimit - B::kWidth);
      return iSkip < B::kWidth ? B::Joined(B(pcBytes + iLimit - B::kWidth), tmpNul, iSkip) : tmpNul;
    }
    return Joined(iPos);
  }

 private:
  static constexpr auto kWidth = static_cast<std::ptrdiff_t>(B::kWidth);
  // The bytes of a terminated string that may be read: up to its first NUL
  // byte and that byte, or to iLimitIn, found a block at a time in aligned
  // blocks, as strlen does. A block is read only when the bytes before it
  // are not NUL, so that it holds a byte of the string.
  static std::size_t Readable(const char* pcIn, std::size_t iLimitIn) {
    if (!HOPWISE_READ_IN_PLACE) {
      return iLimitIn;
    }
    using Mask = typename B::Mask;
    // Lanes past the limit may be outside the string's allocation: none
    // counts.
    auto fnBefore = [iLimitIn](Mask tmpEnds, std::size_t iAt) {
      return iLimitIn - iAt < B::kWidth ? tmpEnds & Mask::Below(iLimitIn - iAt) : tmpEnds;
    };
    // The aligned block that holds pcIn, addressed as a number (it may
    // start before the string), its lanes moved down to start at pcIn.
    const auto iStart = reinterpret_cast<std::uintptr_t>(pcIn);
    const std::size_t iShift = iStart % B::kWidth;
    const std::uintptr_t iFirst = iStart - iShift;
    const std::size_t iNext = B::kWidth - iShift;
    Mask tmpFirst = B::Aligned(reinterpret_cast<const char*>(iFirst)).Eq('\0').Bits().Down(iShift);
    if (iLimitIn < iNext) {
      tmpFirst = tmpFirst & Mask::Below(iLimitIn);
    }
    const std::size_t iInFirst = tmpFirst.LowestOrWidth();
    // The next block is read only when the first holds no NUL byte before
    // the limit; the first is read again otherwise, so that no branch
    // waits for it (which the string's length and alignment would make
    // unpredictable): most strings end in one of the two.
    const bool bOn = iInFirst == B::kWidth && iNext < iLimitIn;
    const std::size_t iInSecond =
        bOn ? fnBefore(B::Aligned(reinterpret_cast<const char*>(bOn ? iStart + iNext : iFirst))
                           .Eq('\0')
                           .Bits(),
                       iNext)
                  .LowestOrWidth()
            : B::kWidth;
    const std::size_t iFound = iInFirst < B::kWidth ? iInFirst : iNext + iInSecond;
    if (iFound < iNext + B::kWidth) {
      return iFound + 1;
    }
    if (!bOn) {
      return iLimitIn;
    }
    // Whole blocks before the limit, then the one the limit is in.
    std::size_t iAt = iNext + B::kWidth;
    for (; iAt + B::kWidth <= iLimitIn; iAt += B::kWidth) {
      if (const Mask tmpEnds = B::Aligned(pcIn + iAt).Eq('\0').Bits()) {
        return iAt + tmpEnds.Lowest() + 1;
      }
    }
    if (iAt < iLimitIn) {
      if (const Mask tmpEnds = fnBefore(B::Aligned(pcIn + iAt).Eq('\0').Bits(), iAt)) {
        return iAt + tmpEnds.Lowest() + 1;
      }
    }
    return iLimitIn;
  }
  // Positions below it start a block that lies before the limit: loaded as
  // it lies.
  static std::size_t Direct(std::size_t iLimitIn) {
    return HOPWISE_READ_IN_PLACE && iLimitIn >= B::kWidth ? iLimitIn - B::kWidth + 1 : 0;
  }
  // The block at iPos from the aligned blocks that hold its bytes, of a
  // text shorter than a block. One that holds no byte of the text is not
  // loaded: an aligned block that does is loaded in its place, not to
  // branch (the text's alignment would make it unpredictable), and its
  // bytes are made NUL with every other byte outside the text. Addresses
  // are numbers until then, as the blocks may start before the text.
  B Joined(std::ptrdiff_t iPos) const {
    const auto iStart = reinterpret_cast<std::uintptr_t>(pcBytes);
    const std::uintptr_t iAt = iStart + static_cast<std::uintptr_t>(iPos);
    const std::size_t iShift = iAt % B::kWidth;
    const std::uintptr_t iLow = iAt - iShift;
    const std::uintptr_t iHigh = iLow + B::kWidth;
    const std::uintptr_t iEnd = iStart + iLimit;
    const std::uintptr_t iSome =
        iLimit > 0 ? iStart - iStart % B::kWidth : reinterpret_cast<std::uintptr_t>(kNulBlock);
    const std::uintptr_t iLowAt = iLow < iEnd && iHigh > iStart ? iLow : iSome;
    const std::uintptr_t iHighAt = iHigh < iEnd && iHigh + B::kWidth > iStart ? iHigh : iSome;
    const std::ptrdiff_t iLeft = static_cast<std::ptrdiff_t>(iLimit) - iPos;
    return B::Joined(B::Aligned(reinterpret_cast<const char*>(iLowAt)),
                     B::Aligned(reinterpret_cast<const char*>(iHighAt)), iShift)
        .Keep(iPos < 0 ? static_cast<std::size_t>(-iPos) : 0,
              iLeft <= 0        ? 0
              : iLeft >= kWidth ? B::kWidth
                                : static_cast<std::size_t>(iLeft));
  }
  // The block at iPos byte by byte, up to the first NUL byte: each byte
  // read is one the result depends on.
  B Gathered(std::ptrdiff_t iPos) const {
    const auto iLimitPos = static_cast<std::ptrdiff_t>(iLimit);
    alignas(16) char acBytes[B::kWidth] = {};
    for (auto iTmp = iPos < 0 ? 0 : iPos; iTmp < iPos + kWidth && iTmp < iLimitPos; ++iTmp) {
      acBytes[iTmp - iPos] = pcBytes[iTmp];
      if (pcBytes[iTmp] == '\0') {
        break;
      }
    }
    return B(acBytes);
  }
  const char* pcBytes;
  std::size_t iLimit;
  // Positions below it start a block that may be loaded as it lies (Direct).
  std::size_t iDirect;
};

// The blocks from iPos on, or (kStep -1) the blocks that end at iPos and
// before it; each read when asked for.
template <class B, int kStep>
class Cursor {
 public:
  Cursor(const Text<B>& tmpIn, std::size_t iAt)
      : tmpText(tmpIn), iPos(static_cast<std::ptrdiff_t>(iAt) - (kStep < 0 ? kWidth : 0)) {}
  B Block() const { return tmpText.BlockAt(iPos); }
  std::ptrdiff_t Pos() const { return iPos; }
  void Next() { iPos += kStep * kWidth; }

 private:
  static constexpr auto kWidth = static_cast<std::ptrdiff_t>(B::kWidth);
  Text<B> tmpText;
  std::ptrdiff_t iPos;
};
template <class B>
using Forward = Cursor<B, 1>;
template <class B>
using Backward = Cursor<B, -1>;

}  // namespace hopwise::block

#endif  // HOPWISE_BLOCK_H
