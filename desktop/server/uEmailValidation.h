#pragma once
// The e-mail address check shared by every form that takes an address.

#include <QString>

// Whether Email is a syntactically valid address: a local part of atoms or
// quoted strings joined by single dots, "@", and either a domain of labels
// joined by single dots or an address literal in brackets ("[1.2.3.4]",
// "[IPv6:...]"). With AllowInternational false every character of code 128
// or more makes the address invalid; with it true such characters count as
// letters. Never raises.
bool IsValidEmail(const QString &Email, bool AllowInternational);
