#pragma once
// The bearer value the monitoring screens put in their "Authorization"
// header: the Token of the current session ("Bearer " and the identity
// token). Read it afresh for every request, so a renewed token is used from
// the next request on.

#include <QString>

// "Bearer " followed by the session's identity token; "Bearer " alone while
// no session exists.
QString SessionBearerToken();
