#include "uEmailValidation.h"

// The address is scanned once, left to right; each Skip... function passes
// one element at `index` and returns false when the element is malformed.
// Every character is examined, so nothing after a valid prefix is ignored.

namespace {

class EmailScanner
{
public:
    EmailScanner(const QString &text, bool allowInternational)
        : m_text(text), m_international(allowInternational)
    {
    }

    bool Valid()
    {
        if (m_text.isEmpty())
            return false;
        if (!SkipLocalPart())
            return false;
        if (AtEnd() || Current() != u'@')
            return false;
        ++m_index;
        if (AtEnd())
            return false;
        if (Current() == u'[')
            return SkipAddressLiteral();
        return SkipDomain() && AtEnd();
    }

private:
    bool AtEnd() const { return m_index >= m_text.size(); }
    char16_t Current() const { return m_text.at(m_index).unicode(); }

    static bool IsLetterOrDigit(char16_t c)
    {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    }
    static bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    static bool IsHexDigit(char16_t c)
    {
        return IsDecimalDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    }
    bool IsInternational(char16_t c) const { return m_international && c >= 128; }
    bool IsAtom(char16_t c) const
    {
        static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
        return IsLetterOrDigit(c) || (c < 128 && specials.contains(QChar(c))) || IsInternational(c);
    }
    bool IsDomain(char16_t c) const { return IsLetterOrDigit(c) || c == u'-' || IsInternational(c); }

    // A word, then any number of "." and a word; the text must go on after
    // each word (an "@" and a domain are still to come).
    bool SkipLocalPart()
    {
        if (!SkipWord() || AtEnd())
            return false;
        while (Current() == u'.') {
            ++m_index;
            if (AtEnd() || !SkipWord() || AtEnd())
                return false;
        }
        return true;
    }

    bool SkipWord()
    {
        if (Current() == u'"')
            return SkipQuoted();
        return SkipAtom();
    }

    bool SkipAtom()
    {
        const qsizetype start = m_index;
        while (!AtEnd() && IsAtom(Current()))
            ++m_index;
        return m_index > start;
    }

    bool SkipQuoted()
    {
        bool escaped = false;
        ++m_index; // the opening quote
        while (!AtEnd()) {
            const char16_t c = Current();
            if (c >= 128 && !m_international)
                return false;
            if (c == u'\\')
                escaped = !escaped;
            else if (!escaped && c == u'"')
                break;
            else
                escaped = false;
            ++m_index;
        }
        if (AtEnd())
            return false;
        ++m_index; // the closing quote
        return true;
    }

    // A label starts with a domain character other than "-" and may end
    // with "-".
    bool SkipLabel()
    {
        if (AtEnd() || !IsDomain(Current()) || Current() == u'-')
            return false;
        ++m_index;
        while (!AtEnd() && IsDomain(Current()))
            ++m_index;
        return true;
    }

    bool SkipDomain()
    {
        if (!SkipLabel())
            return false;
        while (!AtEnd() && Current() == u'.') {
            ++m_index;
            if (AtEnd() || !SkipLabel())
                return false;
        }
        return true;
    }

    // "[" was found: the literal, then "]" as the last character.
    bool SkipAddressLiteral()
    {
        ++m_index; // "["
        if (m_text.size() - m_index < 10)
            return false;
        if (StartsWithIPv6Tag()) {
            m_index += 5;
            if (!SkipIPv6Literal())
                return false;
        } else if (!SkipIPv4Literal()) {
            return false;
        }
        if (AtEnd() || Current() != u']')
            return false;
        ++m_index;
        return AtEnd();
    }

    // "IPv6:" in any case. Only ASCII letters fold, so that no character of
    // code 128 or more can pass for one of the tag's letters.
    bool StartsWithIPv6Tag() const
    {
        static const char16_t tag[] = u"ipv6:";
        for (int i = 0; i < 5; ++i) {
            char16_t c = m_text.at(m_index + i).unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (c != tag[i])
                return false;
        }
        return true;
    }

    bool SkipIPv4Literal()
    {
        int groups = 0;
        while (!AtEnd() && groups < 4) {
            const qsizetype start = m_index;
            while (!AtEnd() && IsDecimalDigit(Current()))
                ++m_index;
            const qsizetype digits = m_index - start;
            if (digits == 0 || digits > 3)
                return false;
            if (m_text.mid(start, digits).toInt() > 255)
                return false;
            ++groups;
            if (groups < 4 && !AtEnd() && Current() == u'.')
                ++m_index;
        }
        return groups == 4;
    }

    bool SkipIPv6Literal()
    {
        bool compressed = false;
        int colons = 0;
        while (!AtEnd()) {
            const qsizetype start = m_index;
            while (!AtEnd() && IsHexDigit(Current()))
                ++m_index;
            if (AtEnd())
                break;
            if (m_index > start && colons > 2 && Current() == u'.') {
                // An IPv4 address in the last 32 bits.
                m_index = start;
                if (!SkipIPv4Literal())
                    return false;
                break;
            }
            if (m_index - start > 4)
                return false;
            if (Current() != u':')
                break;
            const qsizetype colonsStart = m_index;
            while (!AtEnd() && Current() == u':')
                ++m_index;
            const qsizetype run = m_index - colonsStart;
            if (run > 2)
                return false;
            if (run == 2) {
                if (compressed)
                    return false;
                compressed = true;
                colons += 2;
            } else {
                colons += 1;
            }
        }
        if (colons < 2)
            return false;
        return compressed ? colons < 6 : colons < 7;
    }

    const QString &m_text;
    const bool m_international;
    qsizetype m_index = 0;
};

} // namespace

bool IsValidEmail(const QString &Email, bool AllowInternational)
{
    return EmailScanner(Email, AllowInternational).Valid();
}
