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

// Whether Text::BlockAt may load a block where it lies, taking in bytes
// past an input (a build may set it; 0 gathers every block byte by byte):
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
  Lanes Eq(char cByte) const { return Lanes(_mm_cmpeq_epi8(vBytes, _mm_set1_epi8(cByte))); }
  Lanes Eq(const BlockSse2& tmpOther) const {
    return Lanes(_mm_cmpeq_epi8(vBytes, tmpOther.vBytes));
  }
  void Store(char* pcOut) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(pcOut), vBytes); }
  __m128i Vector() const { return vBytes; }
  BlockSse2 Keep(std::size_t iBytes) const {
    return BlockSse2(_mm_and_si128(vBytes, Lanes::Below(iBytes).vFlags));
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
template <class B>
class Text {
 public:
  // bWhole: every byte before the limit may be read; otherwise those up to
  // the first NUL byte only.
  Text(const char* pcIn, std::size_t iLimitIn, bool bWhole = true)
      : pcBytes(pcIn), iLimit(iLimitIn), iDirect(Direct(pcIn, iLimitIn, bWhole)) {}
  const char* Data() const { return pcBytes; }
  std::size_t Limit() const { return iLimit; }
  // The text up to iTo at most.
  Text Until(std::size_t iTo) const {
    Text tmpOut = *this;
    tmpOut.iLimit = iTo < iLimit ? iTo : iLimit;
    // The page is the same; only the limit can come sooner.
    const std::size_t iBeforeLimit = tmpOut.iLimit >= B::kWidth ? tmpOut.iLimit - B::kWidth + 1 : 0;
    tmpOut.iDirect = iDirect < iBeforeLimit ? iDirect : iBeforeLimit;
    return tmpOut;
  }
  // A byte at or before the end; NUL from the limit on.
  char At(std::size_t iPos) const { return iPos < iLimit ? pcBytes[iPos] : '\0'; }

  // The kWidth bytes from iPos, at or before the end, or (reading back) of
  // a block that ends after 0 and at or before the end. The one read that
  // may reach past the text, as strlen does: a load inside one 4096-byte
  // page that takes in a byte of the text cannot fault, since memory is
  // mapped a page at a time (the language does not promise it; every
  // platform with pages does). One that would cross a page boundary, or
  // start at the limit, is gathered byte by byte instead.
  B BlockAt(std::ptrdiff_t iPos) const {
    // A block before the limit in bytes that may all be read, or in the
    // text's first page: no question to ask.
    if (static_cast<std::size_t>(iPos) < iDirect) {
      return B(pcBytes + iPos);
    }
    const auto iLimitPos = static_cast<std::ptrdiff_t>(iLimit);
    const char* pcAt = pcBytes + iPos;
    if (HOPWISE_READ_IN_PLACE && iPos < iLimitPos &&
        (reinterpret_cast<std::uintptr_t>(pcAt) & 4095) <= 4096 - B::kWidth) {
      const B tmpBlock(pcAt);
      return iPos + kWidth <= iLimitPos ? tmpBlock
                                        : tmpBlock.Keep(static_cast<std::size_t>(iLimitPos - iPos));
    }
    alignas(16) char acBytes[B::kWidth] = {};
    for (auto iTmp = iPos < 0 ? 0 : iPos; iTmp < iPos + kWidth && iTmp < iLimitPos; ++iTmp) {
      acBytes[iTmp - iPos] = pcBytes[iTmp];
      if (pcBytes[iTmp] == '\0') {
        break;
      }
    }
    return B(acBytes);
  }

 private:
  static constexpr auto kWidth = static_cast<std::ptrdiff_t>(B::kWidth);
  // Where blocks stop being loaded with no question: positions below it
  // start a block that lies before the limit and either in bytes that may
  // all be read (bWhole) or, for a terminated text, in the page of its first
  // byte, which is mapped, as every block read in place is.
  static std::size_t Direct(const char* pcIn, std::size_t iLimitIn, bool bWhole) {
    if (!HOPWISE_READ_IN_PLACE || iLimitIn < B::kWidth) {
      return 0;
    }
    const std::size_t iBeforeLimit = iLimitIn - B::kWidth + 1;
    if (bWhole) {
      return iBeforeLimit;
    }
    const std::size_t iPageLeft = 4096 - (reinterpret_cast<std::uintptr_t>(pcIn) & 4095);
    const std::size_t iInPage = iPageLeft >= B::kWidth ? iPageLeft - B::kWidth + 1 : 0;
    return iBeforeLimit < iInPage ? iBeforeLimit : iInPage;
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
