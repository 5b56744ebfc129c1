// Where names begin in sixteen bytes of a statement at a time, for the readers that look at
// every name of long statements.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace brimtal {

enum class LetterCase { Upper, Any };

// The bytes of the block that begin a name, as a mask: a letter that no letter, digit or "_"
// precedes. nameBefore tells whether the byte before the block is a name's, and is set for the
// next block; nameMask gets the bytes that belong to names. The bits of invalid bytes are
// cleared from the starts only.
template <LetterCase kCase>
inline unsigned NameStartsInBlock(__m128i block, unsigned valid, unsigned& nameBefore, unsigned& nameMask) {
  __m128i letterBytes;
  if constexpr (kCase == LetterCase::Any) {
    const __m128i lowered = _mm_or_si128(block, _mm_set1_epi8(32));
    letterBytes = _mm_and_si128(_mm_cmpgt_epi8(lowered, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lowered, _mm_set1_epi8('z' + 1)));
  } else {
    letterBytes = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('Z' + 1)));
  }
  const __m128i otherBytes =
      _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(block, _mm_set1_epi8('9' + 1))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8('_')));
  const unsigned letterMask = static_cast<unsigned>(_mm_movemask_epi8(letterBytes));
  nameMask = letterMask | static_cast<unsigned>(_mm_movemask_epi8(otherBytes));
  const unsigned starts = letterMask & valid & ~((nameMask << 1) | nameBefore);
  nameBefore = (nameMask >> 15) & 1;
  return starts;
}

}  // namespace brimtal

#endif
