/*
 * Turns a number into a label by comparing the format name, case included, and calling the helper
 * for it. roman and letters give lower case and fall back to decimal digits for values they cannot
 * write; the upper-case formats convert that result, which leaves digits as they are.
 */
#include "formats/numberformat.h"

#include <utility>

namespace kestrova {

namespace {

QString roman(int value)
{
    // Roman numerals stop at 3999; larger numbers stay decimal, as Word writes them.
    if (value <= 0 || value >= 4000)
        return QString::number(value);
    // Ordered from large to small, with the subtractive pairs as entries of their own, so taking
    // the largest that fits is enough: 1994 gives m, cm, xc, iv.
    static constexpr std::pair<int, const char *> numerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto &[amount, numeral] : numerals) {
        for (; value >= amount; value -= amount)
            text += QLatin1String(numeral);
    }
    return text;
}

// 1 to 26 are a to z; then the letter repeats: 27 is aa, 53 is aaa.
QString letters(int value)
{
    if (value <= 0)
        return QString::number(value);
    // 28 gives 27 / 26 + 1 = 2 times the letter at 27 % 26 = 1, so bb. The cap of 64 keeps a huge
    // number from making a huge label.
    const int repeat = (value - 1) / 26 + 1;
    return QString(qMin(repeat, 64), QChar(u'a' + (value - 1) % 26));
}

QString ordinal(int value)
{
    // 11 to 13 are irregular in every hundred: 112th, but 121st.
    const int lastTwo = value % 100;
    const int last = value % 10;
    const char *suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                        ? "st"
                         : last == 2                        ? "nd"
                         : last == 3                        ? "rd"
                                                            : "th";
    return QString::number(value) + QLatin1String(suffix);
}

} // namespace

QString NumberFormat::text(int value, QStringView format)
{
    if (format == u"none")
        return {};
    if (format == u"lowerRoman")
        return roman(value);
    if (format == u"upperRoman")
        return roman(value).toUpper();
    if (format == u"lowerLetter")
        return letters(value);
    if (format == u"upperLetter")
        return letters(value).toUpper();
    if (format == u"decimalZero")
        return value >= 0 && value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
    if (format == u"ordinal")
        return ordinal(value);
    return QString::number(value);
}

} // namespace kestrova
