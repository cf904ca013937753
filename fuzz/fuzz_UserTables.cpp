// The user tables of both modes and the identity provider's management
// replies, as the user screens read them: the first byte picks the status
// (mostly 200) and the mode, the rest is the body; every reader of a user
// call's answer runs on what was read.
#include "Calvor.Desktop.Users.Rules.h"
#include "FuzzInput.h"
#include "uHttpClient.h"
#include "uRowTable.h"
#include "uUserSort.h"
#include "udmRest.h"

namespace {

const int kStatuses[] = {200, 201, 204, 400, 401, 403, 404, 409, 429, 440, 498};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzApplication();
    static TdmRest *rest = new TdmRest();
    TFuzzReader input(FuzzBytes(data, size));
    const quint8 pick = input.Byte();
    HttpReply reply;
    reply.status = (pick & 0x80) ? kStatuses[(pick >> 1) % std::size(kStatuses)] : 200;
    reply.body = input.Rest();
    const bool cloud = (pick & 1) == 0;
    try {
        TRowTable table;
        if (cloud) {
            const TdmRest::ManagementAnswer answer = rest->ManagementAnswerOf(reply);
            table = TdmRest::SuccessTable(answer);
            (void)TdmRest::UserIdOfEmail(answer, QStringLiteral("admin@example.com"));
            (void)TdmRest::UpdatedAuth0UserText(answer);
            (void)TdmRest::DeletedCloudUserText(answer);
            (void)NewUserOutcome(answer.Table, true);
        } else {
            const TdmRest::ServerAnswer answer = TdmRest::ServerAnswerOf(reply);
            table = TdmRest::LocalUsersTable(answer);
            (void)TdmRest::AddedLocalUserTable(answer);
            (void)TdmRest::DeletedLocalUserText(answer);
            (void)TdmRest::LocalReplyText(answer);
            (void)NewUserOutcome(table, false);
        }
        for (const TSortField field : {SF_NAME, SF_EMAIL, SF_LATEST_LOGIN, SF_NUMBER_OF_LOGINS})
            (void)SortUsers(table, field, (pick & 2) ? SD_DESCENDING : SD_ASCENDING);
        (void)RowsOfCompany(table, 1);
    } catch (const std::exception &) {
        // Refused as the readers say (no answer, a server error).
    }
    return 0;
}
