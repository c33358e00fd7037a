// libFuzzer target: the readers of the inheritor service's answers. The input
// is an answer body, read as a page of designations, as the answer to an
// addition and to an invitation, and as an error body's message. The readers
// refuse only with RecipientsDecodeException (and an addition's answer of
// another form with "addInheritor: malformed response"); the message reader
// never refuses. A page's records keep the order of the answer.
#include "features/recipients/recipients_transport.h"
#include "qt_fuzz_support.h"

#include <nlohmann/json.hpp>

using namespace tav;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = tav::fuzz::bytesOf(data, size);
    try {
        const RecipientPage page = decodeRecipientPage(body);
        const auto json = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
        const auto records = json.find("data");
        FUZZ_CHECK(page.data.size() == (records == json.end() || records->is_null() ? 0 : qsizetype(records->size())));
        for (qsizetype i = 0; i < page.data.size(); ++i)
            FUZZ_CHECK(QString::fromStdString((*records)[std::size_t(i)]["email_hash"].get<std::string>()) == page.data[i].emailHash);
    } catch (const RecipientsDecodeException&) {
    }
    try {
        (void)decodeAddRecipientResult(body);
    } catch (const RecipientsDecodeException&) {
    } catch (const RecipientsTransportException& e) {
        FUZZ_CHECK(e.message() == QStringLiteral("addInheritor: malformed response"));
    }
    try {
        (void)decodeInviteAnswer(body);
    } catch (const RecipientsDecodeException&) {
    }
    const QString message = recipientsServerMessage(body);
    try {
        ensureRecipients2xx(500, body, QStringLiteral("invite"));
        FUZZ_CHECK(false);
    } catch (const RecipientsTransportException& e) {
        FUZZ_CHECK(e.message() == QStringLiteral("invite failed: HTTP 500 ") + message);
    }
    return 0;
}
