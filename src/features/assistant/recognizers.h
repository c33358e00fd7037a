#pragma once

#include <QList>
#include <QString>

namespace tav {

// A piece of a pasted document that looks like a known kind of value.
//   key      what it is: "mrz.documentType", "mrz.name", "mrz.documentNumber",
//            "mrz.nationality", "mrz.dob", "mrz.expiry", "iban", "email",
//            "phone", or "kv:" and a label key
//   value    the value as recognised
//   source   the text it was read from
//   suspect  a check digit of the passport zone did not match its field
// Built only by the recognisers below. It holds document text: it never goes
// into a log line.
struct RawCandidate {
    QString key;
    QString value;
    QString source;
    bool suspect = false;

    bool operator==(const RawCandidate&) const = default;
};

// The recognisers are stateless: each scan is one pass over the text (or its
// lines) and returns a new list. Their patterns and tables are built once and
// shared, so they are safe from any thread.

// The two-line machine-readable zone of a passport. currentYear decides the
// century of a date of birth; it comes from the caller's clock.
class MrzRecognizer {
public:
    QList<RawCandidate> scan(const QString& text, int currentYear) const;
};

// IBANs written without blanks that pass the ISO 13616 check.
class IbanRecognizer {
public:
    QList<RawCandidate> scan(const QString& text) const;
};

// E-mail addresses, then phone numbers (7 to 15 digits, dates left out).
class ContactRecognizer {
public:
    QList<RawCandidate> scan(const QString& text) const;
};

// Lines of a label and a value: "Label: value", "Label   value", and
// "value : Label" as right-to-left layouts copy, the last only for a label of
// the alias table.
class KeyValueRecognizer {
public:
    QList<RawCandidate> scan(const QString& text) const;
};

// The four recognisers over the text with its Arabic-Indic digits made ASCII,
// in the order passport zone, IBAN, contacts, label-value lines.
QList<RawCandidate> runRecognizers(const QString& text, int currentYear);

} // namespace tav
