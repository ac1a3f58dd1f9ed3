#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Session states and preset files come from outside: a host's project, a
// file a user picked. The framework's XML parser steps past the end of a
// truncated UTF-8 sequence or loops on a malformed one, recurses once per nesting
// level (a deeply nested file overflows the stack), lets an embedded DTD
// define entities that inject elements, reads past the end of an
// unterminated character reference, keeps repeated attributes, and takes
// quadratic time over entity references in attribute values and over '&'
// without ';' (minutes for one mebibyte). Text is therefore checked first
// against the plain subset that the framework's own writer produces
// (well-formed UTF-8; elements, distinct quoted attributes, text, comments, CDATA, the five
// named entities and character references), with bounded nesting and
// bounded attribute work, and only then parsed. A document is refused, too,
// when a binary ("base64:") attribute claims more bytes than it encodes,
// which would make building a tree from it allocate without limit.
namespace untrustedXml
{
// Far deeper than anything the plug-in writes (three levels), far shallower
// than what would strain a host thread's stack.
inline constexpr int maximumDepth = 64;

// True when the text stays inside the plain subset described above.
bool isWithinPlainSubset (const juce::String& text);

// The document element of text, or nothing when the text is outside the
// plain subset, is not well-formed enough for the framework's parser, or has
// a binary attribute whose size exceeds its encoding.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

// The framework's binary wrapper of a state (magic number, byte count, UTF-8
// text), unwrapped exactly as the framework does, then parsed as above.
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes);

// True when text, scanned as the framework reads a decimal number, has an
// exponent of more than five significant digits. Such a number is zero or
// infinite anyway, and the framework's reader would overflow an int on it
// (undefined behaviour), so it must not reach that reader.
bool hasOverlongExponent (const juce::String& text);

// A whole number read like the framework reads integer text (leading white
// space, optional sign, digits up to the first other character; 0 when there
// are none), but saturating instead of wrapping around on overflow.
juce::int64 wholeNumber (const juce::String& text);
} // namespace untrustedXml
