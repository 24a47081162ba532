// Blocks of bytes: one interface, one implementation per instruction set.
// A block is kWidth bytes loaded from a string; it answers which of its
// bytes equal a given byte, or the bytes of another block, as a Mask with
// one bit per byte (byte i at bit kStride * i). The scanning primitives of
// scan.h are written once over this interface.
//
//   BlockSse2  16 bytes in an SSE2 register, masks from movemask
//   BlockWord  8 bytes in a 64-bit integer, masks from carry-free zero-byte
//              tests; needs nothing but the C++ standard
//
// BlockSse2 exists whenever the target has SSE2, so that its tests run on
// every such machine; ActiveBlock, what the library scans with, is BlockSse2
// only when HOPWISE_SIMD is on as well, BlockWord otherwise.
#ifndef HOPWISE_BLOCK_H
#define HOPWISE_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef HOPWISE_SIMD
#define HOPWISE_SIMD 1
#endif

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define HOPWISE_HAVE_SSE2 1
#include <emmintrin.h>
#else
#define HOPWISE_HAVE_SSE2 0
#endif

namespace hopwise::block {

// Index of the lowest and of the highest set bit of a non-zero value.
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

// Marks of the first n bytes, for every n from 0 to kBytes.
template <class M, unsigned kStrideBits, std::size_t kBytes>
struct PrefixTable {
  M aMasks[kBytes + 1];
  constexpr PrefixTable() : aMasks() {
    for (std::size_t iTmp = 1; iTmp <= kBytes; ++iTmp) {
      aMasks[iTmp] = static_cast<M>(aMasks[iTmp - 1] | (M{1} << (kStrideBits * (iTmp - 1))));
    }
  }
};
template <class M, unsigned kStrideBits, std::size_t kBytes>
inline constexpr PrefixTable<M, kStrideBits, kBytes> kPrefixTable{};

// What every block type shares, given its mask type, its stride and its
// width: byte positions of marks, masks of byte ranges.
template <class M, unsigned kStrideBits, std::size_t kBytes>
struct MaskOps {
  using Mask = M;
  static constexpr std::size_t kWidth = kBytes;
  static constexpr unsigned kStride = kStrideBits;

  // The mark of byte i.
  static Mask Byte(std::size_t iByte) { return static_cast<Mask>(Mask{1} << (kStride * iByte)); }
  // Marks of the first iBytes bytes, 0 <= iBytes <= kWidth.
  static Mask Prefix(std::size_t iBytes) {
    return kPrefixTable<M, kStrideBits, kBytes>.aMasks[iBytes];
  }
  // Marks of the bytes [iFrom, iTo), 0 <= iFrom <= iTo <= kWidth.
  static Mask Range(std::size_t iFrom, std::size_t iTo) {
    return static_cast<Mask>(Prefix(iTo) & ~Prefix(iFrom));
  }
  // Each byte marked when the byte iShift places before it is; iCarry marks
  // the bytes that precede byte 0. Marks may spill past the block.
  static Mask Later(Mask iMask, std::size_t iShift, Mask iCarry) {
    return static_cast<Mask>((iMask << (kStride * iShift)) | iCarry);
  }
  // The marks of the last iBytes bytes, moved to the first iBytes: the
  // carry of Later into the next block.
  static Mask Tail(Mask iMask, std::size_t iBytes) {
    return static_cast<Mask>((iMask & Prefix(kWidth)) >> (kStride * (kWidth - iBytes)));
  }
  // Byte index of the lowest and of the highest mark of a non-zero mask.
  static std::size_t Lowest(Mask iMask) { return LowestBit(iMask) / kStride; }
  static std::size_t Highest(Mask iMask) { return HighestBit(iMask) / kStride; }
};

// Eight bytes in a word; byte i of the string is byte i of the word on any
// host, and its mark is bit 8 * i.
class BlockWord : public MaskOps<std::uint64_t, 8, 8> {
 public:
  explicit BlockWord(const char* pcBytes) {
    std::memcpy(&iWord, pcBytes, sizeof iWord);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    iWord = __builtin_bswap64(iWord);
#endif
  }
  Mask Match(char cByte) const {
    return ZeroBytes(iWord ^ (kOnes * static_cast<unsigned char>(cByte)));
  }
  Mask Same(const BlockWord& tmpOther) const { return ZeroBytes(iWord ^ tmpOther.iWord); }
  static std::size_t Count(Mask iMask) { return static_cast<std::size_t>((iMask * kOnes) >> 56); }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  static constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  // Bit 8 * i set where byte i of iX is zero; exact, no borrow between bytes.
  static Mask ZeroBytes(std::uint64_t iX) { return ~(((iX & kLow7) + kLow7) | iX | kLow7) >> 7; }
  std::uint64_t iWord;
};

#if HOPWISE_HAVE_SSE2
// Set bits of every byte value.
struct BitCounts {
  unsigned char acCount[256];
  constexpr BitCounts() : acCount() {
    for (unsigned iTmp = 0; iTmp < 256; ++iTmp) {
      acCount[iTmp] = static_cast<unsigned char>((iTmp & 1) + acCount[iTmp / 2]);
    }
  }
};
inline constexpr BitCounts kBitCounts{};

// Sixteen bytes in an SSE2 register; the mark of byte i is bit i.
class BlockSse2 : public MaskOps<std::uint32_t, 1, 16> {
 public:
  explicit BlockSse2(const char* pcBytes)
      : vBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pcBytes))) {}
  Mask Match(char cByte) const {
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi8(vBytes, _mm_set1_epi8(cByte))));
  }
  Mask Same(const BlockSse2& tmpOther) const {
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi8(vBytes, tmpOther.vBytes)));
  }
  static std::size_t Count(Mask iMask) {
#if defined(__POPCNT__) && (defined(__GNUC__) || defined(__clang__))
    return static_cast<std::size_t>(__builtin_popcount(iMask));
#else
    // Without popcnt in the target, two look-ups beat the shift-and-add
    // sequence.
    return static_cast<std::size_t>(kBitCounts.acCount[iMask & 0xFF]) +
           kBitCounts.acCount[(iMask >> 8) & 0xFF];
#endif
  }

 private:
  __m128i vBytes;
};
#endif

#if HOPWISE_HAVE_SSE2 && HOPWISE_SIMD
using ActiveBlock = BlockSse2;
#else
using ActiveBlock = BlockWord;
#endif

}  // namespace hopwise::block

#endif  // HOPWISE_BLOCK_H
