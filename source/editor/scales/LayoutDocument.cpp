/*
 * Decides whether layout text from outside may be used, and turns it into a juce::var.
 * readLayoutDocument() passes the bytes through size, UTF-8 and strict syntax checks, then the
 * framework's parser, then the check of the entries; each stage relies on the ones before it, so
 * their order matters. The syntax check stops at its first problem and names the line, while
 * WellFormedness carries on and gathers problems across the entries. A refused document gives a
 * void var, with the reasons added to the caller's list.
 */
#include "LayoutDocument.h"

#include "../art/ArtResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hardware
{
namespace
{
//==============================================================================
// Well-formedness of documents from outside.

// Generous beside the faceplate's 17 scales of at most 8 numbers, 47 legends
// and 29 parameters, and small enough that the check, which compares every
// number with every other one, stays quick.
constexpr int maximumScales = 32;
constexpr int maximumValuesPerScale = 16;
constexpr int maximumLabels = 128;
constexpr int maximumParameters = 64;
constexpr int maximumTextLength = 200;
constexpr int largestMagnitude = 1000000;
constexpr int largestMinorGrid = 1000;
// In layout units; the faceplate's largest legend is 0.19. The framework's
// software renderer overlaps its own memory copies when it clips a glyph
// about a thousand pixels tall, as a font size of 85 printed the scales.
constexpr int largestTextSize = 1;

// Tests the stored type, because a var converts freely: true would read as 1 and the string "12"
// as 12.
bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

// Collects problems instead of stopping, so one run can report several mistakes. `where` is the
// path of the value in the document and opens its message. A missing property arrives as a void
// var: required values fail their type test on it, and optional ones must let it through
// explicitly.
class WellFormedness
{
public:
    juce::StringArray problems;

    // At most one message per value. The range test is written as a negated "at most" so that NaN,
    // for which every comparison is false, fails it too; 1e999 passes the syntax check but is
    // refused here once it has become infinite.
    void number (const juce::String& where, const juce::var& value, bool mustBePositive = false)
    {
        if (! isNumber (value))
            problems.add (where + " must be a number");
        else if (! (std::abs ((double) value) <= largestMagnitude))
            problems.add (where + " must lie between -" + juce::String (largestMagnitude) + " and " + juce::String (largestMagnitude));
        else if (mustBePositive && ! ((double) value > 0.0))
            problems.add (where + " must be greater than 0");
    }

    void textSize (const juce::String& where, const juce::var& value)
    {
        const auto earlierProblems = problems.size();
        number (where, value, true);
        // Tested only when number() found nothing, so the value is known to be a positive number
        // and gets a single message: 0 is reported as not greater than 0, 85 as more than 1.
        if (problems.size() == earlierProblems && (double) value > largestTextSize)
            problems.add (where + " must be at most " + juce::String (largestTextSize));
    }

    void pair (const juce::String& where, const juce::var& value)
    {
        const auto* elements = value.getArray();
        if (elements == nullptr || elements->size() != 2)
        {
            problems.add (where + " must be an array of 2 numbers");
            return;
        }

        // Each element is reported under its own path, as in layout.labels[3].center[1].
        for (int i = 0; i < 2; ++i)
            number (where + "[" + juce::String (i) + "]", (*elements)[i]);
    }

    void text (const juce::String& where, const juce::var& value, bool optional = false)
    {
        if (optional && value.isVoid())
            return;

        // Texts appear in the check's one-line messages.
        if (! value.isString())
            problems.add (where + " must be a string");
        else if (value.toString().length() > maximumTextLength)
            problems.add (where + " is longer than " + juce::String (maximumTextLength) + " characters");
        else if (value.toString().containsAnyOf ("\r\n"))
            problems.add (where + " must be a single line");
    }

    void flag (const juce::String& where, const juce::var& value)
    {
        // An absent flag is accepted; 0, 1 and "true" are not, since they are not JSON booleans.
        if (! value.isVoid() && ! value.isBool())
            problems.add (where + " must be true or false");
    }

    // Whether an array or object holds at most the number of entries a check takes.
    bool withinCount (const juce::String& where, int count, int maximum)
    {
        // Callers skip the entries altogether when this returns false, so an oversized list yields
        // one message and no further work.
        if (count <= maximum)
            return true;

        problems.add (where + " has " + juce::String (count) + " entries, more than the "
                      + juce::String (maximum) + " a layout check takes");
        return false;
    }

    void scale (const juce::String& where, const juce::var& entry)
    {
        // Without an object there are no members to look up, so one message stands for the whole
        // entry.
        if (! isJsonObject (entry))
        {
            problems.add (where + " must be an object");
            return;
        }

        text (where + ".parameter", entry["parameter"]);
        pair (where + ".center", entry["center"]);
        for (auto* key : { "tick_inner", "tick_outer", "label_radius" })
            number (where + "." + key, entry[key]);
        textSize (where + ".font_size", entry["font_size"]);
        text (where + ".unit", entry["unit"], true);
        flag (where + ".dark", entry["dark"]);
        flag (where + ".detents", entry["detents"]);

        const auto& minor = entry["minor"];
        // The limits come before the conversion to int, which keeps that conversion in range. A
        // whole number may be written as 2.0, since floor leaves it unchanged; 2.5 is refused.
        if (! isNumber (minor) || std::abs ((double) minor) > largestMinorGrid || (double) minor != std::floor ((double) minor))
            problems.add (where + ".minor must be a whole number from -" + juce::String (largestMinorGrid)
                          + " to " + juce::String (largestMinorGrid));
        else if ((int) minor == 0)
            problems.add (where + ".minor must not be 0 (a negative minor means no minor ticks)");

        // Positions are computed in float, so lo and hi must differ as floats.
        const bool detents = entry["detents"].isBool() && (bool) entry["detents"];
        // A detented scale may leave its range out, but one that is given must still be a pair. A
        // detents value of the wrong type has been reported by flag() and counts as false here.
        if (! detents || ! entry["range"].isVoid())
            pair (where + ".range", entry["range"]);
        // For example 100000 and 100000.001 differ as doubles but round to the same float, so they
        // are refused.
        if (! detents && (float) arrayNumber (entry["range"], 0) == (float) arrayNumber (entry["range"], 1))
            problems.add (where + ".range has hi equal to lo");

        const auto* values = entry["values"].getArray();
        if (values == nullptr)
        {
            problems.add (where + ".values must be an array of numbers");
            return;
        }

        if (! withinCount (where + ".values", values->size(), maximumValuesPerScale))
            return;

        if (detents && values->size() < 2)
            problems.add (where + ".values must hold at least 2 numbers on a detented scale");

        for (int i = 0; i < values->size(); ++i)
            number (where + ".values[" + juce::String (i) + "]", (*values)[i]);
    }

    // For align only the form is checked, a single line of limited length, not which word it
    // holds.
    void label (const juce::String& where, const juce::var& entry)
    {
        if (! isJsonObject (entry))
        {
            problems.add (where + " must be an object");
            return;
        }

        text (where + ".text", entry["text"]);
        pair (where + ".center", entry["center"]);
        textSize (where + ".size", entry["size"]);
        text (where + ".align", entry["align"], true);
        flag (where + ".dark", entry["dark"]);
    }

    void parameter (const juce::String& where, const juce::var& entry)
    {
        if (! isJsonObject (entry))
        {
            problems.add (where + " must be an object");
            return;
        }

        // A rotary parameter carries its center and radius itself; other kinds carry them under
        // "art", if at all. An entry of another kind without art is accepted as it is.
        if (entry["kind"].toString() == "rotary")
            knobGeometry (where, entry);
        else if (! entry["art"].isVoid())
            knobGeometry (where + ".art", entry["art"]);
    }

private:
    void knobGeometry (const juce::String& where, const juce::var& geometry)
    {
        if (! isJsonObject (geometry))
        {
            problems.add (where + " must be an object");
            return;
        }

        pair (where + ".center", geometry["center"]);
        number (where + ".radius", geometry["radius"]);
    }
};

//==============================================================================
// JSON syntax.

// The framework's JSON parser trusts its input: long digit runs overflow its
// integer accumulators, a '-' at the very end makes it read past the text,
// and it recurses once per nesting level. Text from outside is therefore
// checked against strict JSON first, with bounded nesting and number lengths,
// and parsed only then.
class StrictJsonCheck
{
public:
    // Keeps pointers into the caller's buffer and copies nothing, so the buffer must outlive the
    // check. `end` is one past the last byte, and no terminating zero is needed because reads are
    // tested against it.
    StrictJsonCheck (const char* text, std::size_t size) : start (text), position (text), end (text + size) {}

    // Empty when the text is one JSON object or array and nothing else;
    // otherwise what is wrong, and on which line.
    juce::String problem()
    {
        // The outermost container has depth 1. Whatever follows it, apart from space, is refused,
        // so two documents in a row do not pass.
        skipSpace();
        if (position == end || (*position != '{' && *position != '['))
            fail ("expected '{' or '['");
        else if (value (1))
        {
            skipSpace();
            if (position != end)
                fail ("unexpected text after the document");
        }
        return failure;
    }

private:
    static constexpr int maximumDepth = 64;
    // The largest 15-digit integer, 999999999999999, fits a 64-bit integer and is below 2^53, so a
    // double holds it exactly too.
    static constexpr int maximumIntegerDigits = 15;
    static constexpr int maximumExponentDigits = 3;

    const char* const start;
    const char* position;
    const char* const end;
    juce::String failure;

    bool fail (const juce::String& what)
    {
        const auto line = 1 + std::count (start, position, '\n');
        failure = "Layout document is not JSON: " + what + " (line " + juce::String ((juce::int64) line) + ")";
        return false;
    }

    // Moves on only when the character matches, so optional parts can be tried one after another
    // without stepping back.
    bool accept (char c)
    {
        if (position == end || *position != c)
            return false;
        ++position;
        return true;
    }

    void skipSpace()
    {
        while (position != end && (*position == ' ' || *position == '\t' || *position == '\n' || *position == '\r'))
            ++position;
    }

    // Counts the digits without computing a value, so a run of any length cannot overflow an
    // accumulator here.
    int digits()
    {
        int count = 0;
        for (; position != end && *position >= '0' && *position <= '9'; ++position)
            ++count;
        return count;
    }

    bool value (int depth)
    {
        if (position == end)
            return fail ("unexpected end of text");

        // The first character settles the kind. Anything unknown falls to number(), which finds no
        // digit and reports that a value was expected.
        switch (*position)
        {
            case '{': return container (depth, '}');
            case '[': return container (depth, ']');
            case '"': return string();
            case 't': return word ("true");
            case 'f': return word ("false");
            case 'n': return word ("null");
            default:  return number();
        }
    }

    // An object (closed by '}') or an array (closed by ']').
    bool container (int depth, char close)
    {
        // 64 nested containers pass and the 65th is refused. The limit also bounds the recursion
        // between value() and container() itself.
        if (depth > maximumDepth)
            return fail ("nested deeper than " + juce::String (maximumDepth) + " levels");

        ++position;
        skipSpace();
        // An empty container can close only here. Inside the loop a comma must be followed by
        // another entry, so [1,] fails when value() meets the bracket.
        if (accept (close))
            return true;

        for (;;)
        {
            if (close == '}')
            {
                // string() steps over its first character unseen, so the quote has to be confirmed
                // before the call.
                if (position == end || *position != '"')
                    return fail ("expected a property name in double quotes");
                if (! string())
                    return false;
                skipSpace();
                if (! accept (':'))
                    return fail ("expected ':'");
                skipSpace();
            }

            if (! value (depth + 1))
                return false;

            skipSpace();
            if (accept (close))
                return true;
            if (! accept (','))
                return fail (juce::String ("expected ',' or '") + close + "'");
            skipSpace();
        }
    }

    bool string()
    {
        ++position; // the opening quote

        while (position != end)
        {
            // Read as unsigned, because the bytes of non-ASCII UTF-8 characters could be negative
            // as plain char and would then be taken for control characters.
            const auto c = (unsigned char) *position++;

            if (c == '"')
                return true;
            if (c < 0x20)
                return fail ("control character in a string");
            // The escaped character is consumed by escape(), so the quote in \" does not end the
            // string.
            if (c == '\\' && ! escape())
                return false;
        }

        return fail ("unterminated string");
    }

    bool escape()
    {
        if (position == end)
            return fail ("unterminated string");

        switch (*position++)
        {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                return true;

            case 'u':
                for (int i = 0; i < 4; ++i, ++position)
                    if (position == end || juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *position) < 0)
                        return fail ("\\u must be followed by 4 hexadecimal digits");
                return true;

            default:
                return fail ("unknown escape in a string");
        }
    }

    bool word (const char* expected)
    {
        const auto length = std::strlen (expected);
        // The remaining length is compared first so that memcmp stays inside the buffer. Letters
        // after the word, as in truex, are left for the enclosing container, which expects a comma
        // or its closing character.
        if ((std::size_t) (end - position) < length || std::memcmp (position, expected, length) != 0)
            return fail ("expected a value");
        position += length;
        return true;
    }

    bool number()
    {
        // A minus with nothing after it, even as the last byte, leaves zero digits and is refused
        // just below.
        accept ('-');

        const auto firstDigit = position;
        const auto integerDigits = digits();
        if (integerDigits == 0)
            return fail ("expected a value");
        // 0 and 0.5 pass, while 05 is refused as JSON demands.
        if (integerDigits > 1 && *firstDigit == '0')
            return fail ("number with a leading zero");
        if (integerDigits > maximumIntegerDigits)
            return fail ("number with more than " + juce::String (maximumIntegerDigits) + " digits before the point");

        if (accept ('.') && digits() == 0)
            return fail ("expected digits after '.'");

        // Takes e5, E+5 and e-12; e1000 is refused for its four digits.
        if (accept ('e') || accept ('E'))
        {
            if (! accept ('+'))
                accept ('-');

            const auto exponentDigits = digits();
            if (exponentDigits == 0 || exponentDigits > maximumExponentDigits)
                return fail ("exponent must have 1 to " + juce::String (maximumExponentDigits) + " digits");
        }

        return true;
    }
};
} // namespace

//==============================================================================
bool isJsonObject (const juce::var& value)
{
    // Arrays, plain values and void give a null pointer here, so only a JSON object passes.
    return value.getDynamicObject() != nullptr;
}

// Turns a line break in a name into the visible characters \n or \r, so that a message quoting the
// name stays on one line.
juce::String singleLine (const juce::String& name)
{
    return name.replace ("\r", "\\r").replace ("\n", "\\n");
}

juce::StringArray layoutDocumentProblems (const juce::var& document)
{
    // Without an object, or without its layout, there is nothing to go through, so these two cases
    // return at once. The three sections further down are checked independently, and a problem in
    // one does not hide those in another.
    if (! isJsonObject (document))
        return { "Layout document must be a JSON object" };

    const auto& layout = document["layout"];
    if (! isJsonObject (layout))
        return { "Layout document has no \"layout\" object" };

    WellFormedness check;
    const auto* scales = layout["scales"].getArray();
    const auto* labels = layout["labels"].getArray();
    auto* parameters = layout["parameters"].getDynamicObject();

    if (scales == nullptr)
        check.problems.add ("layout.scales must be an array");
    else if (check.withinCount ("layout.scales", scales->size(), maximumScales))
        for (int i = 0; i < scales->size(); ++i)
            check.scale ("layout.scales[" + juce::String (i) + "]", (*scales)[i]);

    if (labels == nullptr)
        check.problems.add ("layout.labels must be an array");
    else if (check.withinCount ("layout.labels", labels->size(), maximumLabels))
        for (int i = 0; i < labels->size(); ++i)
            check.label ("layout.labels[" + juce::String (i) + "]", (*labels)[i]);

    // Parameter names are text from the document too, so they pass through singleLine() before
    // they become part of a path.
    if (parameters == nullptr)
        check.problems.add ("layout.parameters must be an object");
    else if (check.withinCount ("layout.parameters", parameters->getProperties().size(), maximumParameters))
        for (const auto& entry : parameters->getProperties())
            check.parameter ("layout.parameters." + singleLine (entry.name.toString()), entry.value);

    return check.problems;
}

// Returns the parsed document, or a void var after adding at least one reason. Reasons are
// appended to `problems`, which is not cleared, so a caller that reuses the list must allow for
// older entries.
juce::var readLayoutDocument (const void* data, std::size_t size, juce::StringArray& problems)
{
    const auto refuse = [&problems] (juce::StringArray reasons)
    {
        problems.addArray (reasons);
        return juce::var();
    };

    // Comes before any byte is read, so an oversized document costs no scanning or parsing.
    if (size > maximumLayoutDocumentBytes)
        return refuse ({ "Layout document is larger than " + juce::String (maximumLayoutDocumentBytes / (1024 * 1024)) + " MiB" });

    const auto* text = static_cast<const char*> (data);
    // A zero byte is valid UTF-8 but would end the text early for code that reads up to a
    // terminator, so it is searched for separately. Empty input skips this test, where `data` may
    // be null, and is refused by the syntax check for lacking an opening bracket.
    if (size > 0 && (std::memchr (text, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (text, (int) size)))
        return refuse ({ "Layout document is not UTF-8 text" });

    if (auto syntaxProblem = StrictJsonCheck (text, size).problem(); syntaxProblem.isNotEmpty())
        return refuse ({ syntaxProblem });

    juce::var document;
    // The framework's parser keeps its own verdict, so a text that passed the strict check but
    // fails here is still refused with a message.
    if (const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (text, (int) size), document); parsed.failed())
        return refuse ({ "Layout document is not JSON: " + parsed.getErrorMessage() });

    if (auto entryProblems = layoutDocumentProblems (document); ! entryProblems.isEmpty())
        return refuse (entryProblems);

    return document;
}
} // namespace hardware
