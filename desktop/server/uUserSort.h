#pragma once
// The user list's sort: the column of each sort field, the value the
// identity provider's "sort" parameter takes, and the client-side order of a
// user table, which follows each column's type: "logins_count" as a number,
// the account dates as dates, the other columns as text compared as Portuguese
// words (letter case aside, accented letters beside their plain ones).

#include "uRowTable.h"

#include <QString>

enum TSortField {
    SF_NAME = 0,
    SF_EMAIL = 1,
    SF_LATEST_LOGIN = 2,
    SF_NUMBER_OF_LOGINS = 3,
};

enum TSortDirection {
    SD_DESCENDING = 0,
    SD_ASCENDING = 1,
};

// "app_metadata.client_name", "email", "last_login", "logins_count".
QString SortFieldColumn(TSortField field);
// The column followed by ":-1" (descending) or ":1" (ascending).
QString SortQueryValue(TSortField field, TSortDirection direction);
TSortDirection OppositeDirection(TSortDirection direction);

// Negative, zero or positive as a comes before, with or after b in
// ascending order of that column. A missing or unreadable value (a user who
// never signed in has no "last_login") comes before every value.
int CompareUserColumn(const QString &column, const QVariant &a, const QVariant &b);

// The rows ordered by the field's column in that direction; rows that
// compare equal keep their order.
TRowTable SortUsers(const TRowTable &table, TSortField field, TSortDirection direction);
