#include "UntrustedXml.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace untrustedXml
{
namespace
{
using Cursor = juce::String::CharPointerType;

// Appending one entity to an attribute value costs the framework a copy of
// the value so far; this caps the sum of those copies over a document (about
// a tenth of a second of work), far above what real states and presets need.
constexpr juce::int64 attributeWorkBudget = juce::int64 (1) << 27;

// The highest code point the framework's UTF-8 strings can hold.
constexpr juce::uint64 highestCharacter = 0x1fffff;

// Well-formed UTF-8 (RFC 3629) up to the terminating zero. The framework's
// character pointer steps over a malformed or truncated sequence differently
// in different operations, so its parser could read past the end of the text
// or never finish.
bool isWellFormedUtf8 (const unsigned char* s)
{
    while (*s != 0)
    {
        const unsigned int lead = *s++;
        if (lead < 0x80)
            continue;

        int continuations;
        unsigned int smallest;
        if (lead >= 0xc2 && lead <= 0xdf)      { continuations = 1; smallest = 0x80; }
        else if (lead >= 0xe0 && lead <= 0xef) { continuations = 2; smallest = 0x800; }
        else if (lead >= 0xf0 && lead <= 0xf4) { continuations = 3; smallest = 0x10000; }
        else return false;

        unsigned int codePoint = lead & (0x3fu >> continuations);
        for (int i = 0; i < continuations; ++i, ++s)
        {
            if ((*s & 0xc0) != 0x80) // the terminating zero fails here too
                return false;
            codePoint = (codePoint << 6) | (*s & 0x3fu);
        }

        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }

    return true;
}

bool isNameCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

class PlainSubsetCheck
{
public:
    explicit PlainSubsetCheck (Cursor text) : p (text) {}

    bool document()
    {
        if (! skipProlog())
            return false;

        // Anything but an element here (a DTD in particular) is refused.
        return startsElement() && element (1);
    }

private:
    Cursor p;
    juce::int64 attributeWork = 0;

    bool startsWith (const char* literal) const
    {
        auto c = p;
        for (; *literal != 0; ++literal, ++c)
            if (*c != (juce::juce_wchar) (unsigned char) *literal)
                return false;
        return true;
    }

    bool startsElement() const { return *p == '<' && isNameCharacter (p[1]); }

    // Like the framework, the end is searched for only after the opening, so
    // that "<!-->" or "<?>" do not close themselves.
    bool skipDelimited (const char* opening, const char* terminator)
    {
        p += (int) std::strlen (opening);
        return skipPast (terminator);
    }

    bool skipPast (const char* terminator)
    {
        const int index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + (int) std::strlen (terminator);
        return true;
    }

    void skipWhiteSpace()
    {
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    void skipName()
    {
        while (isNameCharacter (*p))
            ++p;
    }

    // White space, comments and processing instructions (the XML declaration) before the element.
    bool skipProlog()
    {
        for (;;)
        {
            skipWhiteSpace();

            if (startsWith ("<!--"))
            {
                if (! skipDelimited ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipDelimited ("<?", "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // The five named entities, or a character reference the strings can hold.
    bool reference()
    {
        ++p; // '&'

        for (auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const int length = (int) std::strlen (named);
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;
        ++p;

        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        const int radix = hex ? 16 : 10;
        const int maximumDigits = hex ? 8 : 12; // the framework's own limits
        juce::uint64 value = 0;
        int digits = 0;

        for (;; ++p, ++digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                  : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);
            if (digit < 0)
                break;
            if (digits == maximumDigits)
                return false;
            value = value * (juce::uint64) radix + (juce::uint64) digit;
        }

        if (digits == 0 || *p != ';' || value == 0 || value > highestCharacter)
            return false;
        ++p;
        return true;
    }

    bool quotedValue()
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        juce::int64 characters = 0, references = 0;

        while (*p != quote)
        {
            if (*p == 0)
                return false;

            if (*p == '&')
            {
                if (! reference())
                    return false;
                ++references;
            }
            else
            {
                ++p;
            }
            ++characters;
        }
        ++p;

        attributeWork += references * characters;
        return attributeWork <= attributeWorkBudget;
    }

    // At '<' followed by a name.
    bool element (int depth)
    {
        if (depth > maximumDepth)
            return false;

        ++p;
        skipName();

        // A repeated attribute is not well-formed XML; the framework would
        // read the first copy and write the last, changing the value on saving.
        std::unordered_set<std::string_view> attributeNames;

        for (;;)
        {
            skipWhiteSpace();

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                return content (depth);
            }

            if (! isNameCharacter (*p))
                return false;

            const auto nameStart = p;
            skipName();
            if (! attributeNames.emplace (nameStart.getAddress(), (size_t) (p.getAddress() - nameStart.getAddress())).second)
                return false;
            skipWhiteSpace();

            if (*p != '=')
                return false;
            ++p;
            skipWhiteSpace();

            if (! quotedValue())
                return false;
        }
    }

    // Children and text up to and including the closing tag.
    bool content (int depth)
    {
        for (;;)
        {
            const auto c = *p;

            if (c == 0)
                return false;

            if (c == '&')
            {
                if (! reference())
                    return false;
            }
            else if (c != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipDelimited ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipDelimited ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (p[1] == '/')
            {
                return skipPast (">");
            }
            else if (startsElement())
            {
                if (! element (depth + 1))
                    return false;
            }
            else
            {
                // A processing instruction here sends the framework's parser
                // into an endless loop; DTD declarations are not allowed at all.
                return false;
            }
        }
    }
};
} // namespace

bool isWithinPlainSubset (const juce::String& text)
{
    return isWellFormedUtf8 (reinterpret_cast<const unsigned char*> (text.toRawUTF8()))
        && PlainSubsetCheck (text.getCharPointer()).document();
}

namespace
{
// A tree built from XML decodes an attribute named "base64:..." into binary
// data of the size written before its first '.', wrapped around as an int:
// "base64:a" = "-1." asks for all memory, "2000000000." for 2 GB. The size
// the framework writes never exceeds what the encoded characters hold.
bool binaryAttributesFit (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (! element.getAttributeName (i).startsWith ("base64:"))
            continue;

        const auto& value = element.getAttributeValue (i);
        const int dot = value.indexOfChar ('.');
        if (dot < 0)
            continue; // kept as text

        const auto size = wholeNumber (value.substring (0, dot));
        const auto characters = (juce::int64) value.substring (dot + 1).length();
        if (size < 0 || size > (characters * 6 + 7) / 8)
            return false;
    }

    for (const auto* child : element.getChildIterator())
        if (! binaryAttributesFit (*child))
            return false;

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (! isWithinPlainSubset (text))
        return {};

    auto document = juce::parseXML (text);
    if (document != nullptr && ! binaryAttributesFit (*document))
        return {};

    return document;
}

std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int sizeInBytes)
{
    // The framework's wrapper: magic number, byte count, text (see AudioProcessor::copyXmlToBinary).
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return {};

    return parse (juce::String::fromUTF8 (static_cast<const char*> (data) + 8,
                                          juce::jmin (sizeInBytes - 8, textLength)));
}

juce::int64 wholeNumber (const juce::String& text)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();

    auto c = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *c == '-';
    if (negative)
        ++c;

    juce::int64 magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
    {
        const int digit = (int) (*c - '0');
        magnitude = magnitude > (largest - digit) / 10 ? largest : magnitude * 10 + digit;
    }

    return negative ? -magnitude : magnitude;
}
bool hasOverlongExponent (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    for (bool point = false; p.isDigit() || (! point && *p == '.'); ++p)
        point = point || *p == '.';

    if (*p != 'e' && *p != 'E')
        return false;

    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;

    int digits = 0;
    for (; p.isDigit(); ++p)
        ++digits;

    return digits > 5;
}
} // namespace untrustedXml
