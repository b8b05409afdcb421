#pragma once
// Byte-based text utilities over UNI::String.

#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Appends the tokens of text to tokens (which is not cleared). With
// wholeDelimiter false every byte of delimiters separates; with true the whole
// of delimiters is one separator. Empty tokens are never appended; an empty
// delimiter text gives the whole text as one token.
void Tokenize(const UNI::String& text, const UNI::String& delimiters,
              std::vector<UNI::String>& tokens, bool wholeDelimiter);

// result = the trimmed text between the first start and the following end;
// false (result empty) when either is missing.
bool DelimitedSubString(UNI::String& text, const UNI::String& start, const UNI::String& end,
                        UNI::String& result);

// Replaces every byte of text that is one of characters by replacement. Refuses
// (false, text unchanged) a replacement that contains one of the characters;
// otherwise true when anything was replaced.
bool ReplaceAny(UNI::String& text, const UNI::String& characters, const UNI::String& replacement);

// True for a non-empty text of decimal digits only.
bool IsNumber(const UNI::String& text);

// head = text before the n-th line feed, tail = text after it. Without n line
// feeds (or for n 0) head = text and tail is left as it was.
void SplitAfterNthLine(const UNI::String& text, unsigned char n, UNI::String& head,
                       UNI::String& tail);

}  // namespace Orvane
