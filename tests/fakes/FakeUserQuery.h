#pragma once
// The identity provider's user search language as the fake understands it:
//
//   query  := or
//   or     := and ("OR" and)*
//   and    := unary (["AND"] unary)*        (terms side by side are ANDed)
//   unary  := "NOT" unary | "(" or ")" | field ":" value
//   value  := "phrase with \" and \\ escaped" | word | word* | *
//
// A field is a flattened path ("app_metadata.company_id"); a phrase or word
// matches the field's value as text ("email" without regard to letter case,
// others exactly); "word*" matches values that start with word; "*" matches
// any user that has the field. Backslash escapes the next character.

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class FakeUserQuery
{
public:
    // An empty text matches every user. *error receives why a text is not a
    // query; the result is then null.
    static std::shared_ptr<const FakeUserQuery> parse(const QString &text, QString *error = nullptr);
    virtual ~FakeUserQuery() = default;
    virtual bool matches(const QJsonObject &user) const = 0;

    // The value at a flattened path as text (numbers without decimals, true
    // and false); null when the user has no such field.
    static std::optional<QString> fieldText(const QJsonObject &user, const QString &path);
};
