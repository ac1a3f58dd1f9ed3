/*
 * Checks the gate that XML from outside passes before the framework's own parser and tree code see
 * it. Most tests are tables of input and expected verdict, where a refusal by parse() or
 * parseBinary() is a null pointer. Others take what the framework itself writes and require it to
 * come back equal, so that stricter rules can't lock out real states. The last two cover the
 * number helpers, wholeNumber() and hasOverlongExponent().
 */
#include "state/UntrustedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::String nested (int depth)
{
    // The tags balance at every depth, so only the depth itself can decide the verdict.
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}
} // namespace

TEST (UntrustedXml, AcceptsThePlainSubsetOnly)
{
    // Repeated attributes are refused within one element only; a nested element may use the same
    // name again. Character references end at 0x1fffff, which is beyond Unicode's last code point,
    // because malformed text can decode to such values and the framework then writes them out.
    const std::vector<std::pair<juce::String, bool>> cases {
        { "<a/>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a b=\"1\" c='2'/>", true },
        { "<!-- note --><a>text &amp; &LT; &quot;&apos;&gt; &#65; &#x41;<![CDATA[<x>&]]><!-- c --><b/></a>", true },
        { "<a>unclosed", false },
        { "<a b=1/>", false },
        { "<a b=\"1\" b=\"2\"/>", false },
        { "<a b=\"1\"><c b=\"2\" d=\"3\"/></a>", true },
        { "< a/>", false },
        { "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", false },
        { "<a>&e;</a>", false },
        { "<a>&#x</a>", false },
        { "<a b=\"&#x", false },
        { "<a>&#;</a>", false },
        { "<a>&#0;</a>", false },
        { "<a>&#x200000;</a>", false },
        { "<a>&#x1fffff;</a>", true },
        { "<a>&amp</a>", false },
        { "<a><?pi ?></a>", false },
        { "<a><?pi?>text</a>", false },  // loops forever in the framework's parser
        { "<?><a><?pi?>text</a>", false },
        { "<!--><a/>-->", false },         // the comment only ends at the second "-->"
        { "<!-- --><?x?><a/>", true },
        { "<a><!-- unterminated </a>", false },
        { "<a><![CDATA[ unterminated </a>", false },
        { "just text", false },
        { "", false },
        { nested (untrustedXml::maximumDepth), true },
        { nested (untrustedXml::maximumDepth + 1), false },
        // Entities in text are cheap for the parser; in an attribute each one copies the value so far.
        { "<a>" + juce::String::repeatedString ("&lt;", 100000) + "</a>", true },
        { "<a b=\"" + juce::String::repeatedString ("&lt;", 100000) + "\"/>", false },
        { "<a b=\"" + juce::String::repeatedString ("&lt;", 1000) + "\"/>", true },
    };

    for (const auto& [text, accepted] : cases)
    {
        // Both functions must agree on every row. The message is cut to 80 characters because the
        // entity cases run to 400,000.
        EXPECT_EQ (untrustedXml::isWithinPlainSubset (text), accepted) << text.substring (0, 80);
        EXPECT_EQ (untrustedXml::parse (text) != nullptr, accepted) << text.substring (0, 80);
    }
}

TEST (UntrustedXml, TextMustBeWellFormedUtf8)
{
    // The bad sequences decode to something a careless reader would take: C0 AF is a slash spelled
    // in two bytes, ED A0 80 is the surrogate D800, and F4 90 80 80 is 110000, one past the last
    // code point.
    const std::vector<std::pair<std::string, bool>> cases {
        { "<a b=\"caf\xc3\xa9\">\xf0\x9f\x8e\xa4</a>", true },
        { "<a b=\"n\xeb", false },               // truncated at the very end
        { "<a>\xf1\xf1\xf1\xf1 x</a>", false },   // leads without continuations
        { "<a>\xc0\xaf</a>", false },             // overlong
        { "<a>\xed\xa0\x80</a>", false },         // surrogate
        { "<a>\xf4\x90\x80\x80</a>", false },     // beyond U+10FFFF
        { "<a>\x80</a>", false },                 // stray continuation
    };

    for (const auto& [bytes, accepted] : cases)
    {
        // The bytes are handed over with their length and without repair, so parse() is what has
        // to notice the damage.
        const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        EXPECT_EQ (untrustedXml::parse (text) != nullptr, accepted) << text.substring (0, 80);
    }
}

TEST (UntrustedXml, EverythingTheFrameworkWritesIsAccepted)
{
    // Quotes, markup, line breaks, control characters, non-ASCII text and
    // the code points that malformed UTF-8 decodes to.
    auto awkward = juce::String::fromUTF8 ("quote\" apos' <tag> & amp\r\nline\ttab\x01 caf\xc3\xa9 \xf0\x9f\x8e\xa4");
    // The highest value the table of character references accepts, so writer and reader are held
    // to the same limit.
    awkward << juce::String::charToString ((juce::juce_wchar) 0x1fffff);

    juce::ValueTree tree ("ROOT");
    tree.setProperty ("awkward", awkward, nullptr);
    tree.setProperty ("number", 0.1, nullptr);
    juce::ValueTree child ("CHILD");
    child.setProperty ("awkward", awkward, nullptr);
    tree.appendChild (child, nullptr);

    // The two formats differ in their line breaks, and saved states use a single line.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = tree.createXml()->toString (format);
        // An assertion that stops the test, since the next line dereferences the result of
        // parse(), which is null for text outside the subset.
        ASSERT_TRUE (untrustedXml::isWithinPlainSubset (text)) << text;
        EXPECT_TRUE (juce::ValueTree::fromXml (*untrustedXml::parse (text)).isEquivalentTo (tree));
    }
}

TEST (UntrustedXml, StateWrapperIsReadLikeTheFrameworkReadsIt)
{
    juce::XmlElement element ("VOICE_STATE");
    element.setAttribute ("program", 2);
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (element, wrapped);

    const auto xml = untrustedXml::parseBinary (wrapped.getData(), (int) wrapped.getSize());
    ASSERT_NE (xml, nullptr);
    // With false, the order of the attributes has to match as well.
    EXPECT_TRUE (xml->isEquivalentTo (&element, false));

    EXPECT_EQ (untrustedXml::parseBinary (nullptr, 100), nullptr);
    // Eight bytes hold just the magic number and the length, with no room for text. The line after
    // fails on the magic number instead.
    EXPECT_EQ (untrustedXml::parseBinary (wrapped.getData(), 8), nullptr);
    EXPECT_EQ (untrustedXml::parseBinary ("not a state at all", 18), nullptr);
}

// A tree built from "base64:" attributes allocates the size written before the
// '.', read as a wrapping int; found by the preset fuzzer (a preset taking
// 13 s and 1.3 GB to refuse; "-1." aborts).
TEST (UntrustedXml, BinaryAttributesMustFitTheirEncoding)
{
    // Each character carries 6 bits, so the four in "3.AAAA" give 24 bits, exactly 3 bytes, and a
    // claim of 4 is refused. The check has to see decoded values, or "&#45;1." would slip by as
    // something other than -1. It also has to reach nested elements.
    const std::vector<std::pair<juce::String, bool>> cases {
        { "<a base64:b=\"3.AAAA\"/>", true },
        { "<a base64:b=\"0.\"/>", true },
        { "<a base64:b=\"no dot, kept as text\"/>", true },
        { "<a base64:b=\"4.AAAA\"/>", false },
        { "<a base64:b=\"-1.\"/>", false },
        { "<a base64:b=\"&#45;1.\"/>", false },
        { "<a base64:b=\"2000000000.AAAA\"/>", false },
        { "<a base64:b=\"10000000000,0,1.\"/>", false }, // wraps to 1.4 GB
        { "<a><c d=\"1\"><e base64:b=\"99.\"/></c></a>", false },
    };

    for (const auto& [text, accepted] : cases)
    {
        // Here the two functions differ on purpose: the text is plain XML in every row, and the
        // refusal comes from a further check in parse().
        EXPECT_TRUE (untrustedXml::isWithinPlainSubset (text)) << text;
        EXPECT_EQ (untrustedXml::parse (text) != nullptr, accepted) << text;
    }

    // Whatever binary data the framework writes into a tree's XML is read back.
    for (size_t size = 0; size < 40; ++size)
    {
        juce::MemoryBlock data (size);
        // Gives neighbouring bytes different values and wraps past 255: index 7 gives 270, stored
        // as 14.
        for (size_t i = 0; i < size; ++i)
            data[i] = (char) (i * 37 + 11);

        juce::ValueTree tree ("a");
        tree.setProperty ("b", data, nullptr);
        const auto xml = untrustedXml::parse (tree.toXmlString());
        ASSERT_NE (xml, nullptr) << size;
        EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (tree)) << size;
    }
}

TEST (UntrustedXml, WholeNumbersSaturate)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    // Leading spaces and a minus are read, a plus is not, and a fraction is cut off. The lower
    // limit is minus the largest value, one above the lowest an int64 can hold.
    const std::vector<std::pair<const char*, juce::int64>> cases {
        { "", 0 }, { "12", 12 }, { "  -7", -7 }, { "2.9", 2 }, { "abc", 0 }, { "+3", 0 },
        { "4294967297", 4294967297 }, { "99999999999999999999999", largest }, { "-99999999999999999999999", -largest },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (untrustedXml::wholeNumber (text), expected) << text;
}

TEST (UntrustedXml, OverlongExponentsAreFound)
{
    // An exponent is too long from six digits on, not counting leading zeros: 99999 passes with
    // zeros in front, 100000 does not. Only a number at the start of the text counts, so
    // "1.2.3e123456" ends at its second dot and its exponent is never reached.
    const std::vector<std::pair<const char*, bool>> cases {
        { "", false }, { "7.5", false }, { "-1e999", false }, { "1e99999", false }, { "2.5E-00000099999", false },
        { "1e100000", true }, { " -.5e+1234567", true }, { "12e99222222221111", true }, { "1.5E-000123456", true },
        { "abc1e123456", false }, { "1.2.3e123456", false },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (untrustedXml::hasOverlongExponent (text), expected) << text;
}
