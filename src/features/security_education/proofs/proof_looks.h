#pragma once

#include "design/tav_palette.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tav {

// What a proof's pill or card says of a value at a glance, in this order.
namespace ProofToneNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ProofTone)
enum class ProofTone {
    Safe,    // a good outcome or a protected value
    Locked,  // kept sealed or private, or revealing nothing
    Exposed, // held in the clear by a party that must not hold it
    Empty,   // nothing there yet
};
Q_ENUM_NS(ProofTone)
} // namespace ProofToneNs
using ProofToneNs::ProofTone;

// A tone from QML's number; anything outside the enumeration reads as empty.
ProofTone proofToneFrom(int value);

// The three colours of a tone's pill.
struct ProofPillLook {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor text MEMBER text)
public:
    QColor border;
    QColor fill;
    QColor text;
    bool operator==(const ProofPillLook&) const = default;
};

// A party panel's colours: the frame follows alert first, then muted; the
// header's dividing line and its icon follow muted alone.
struct ProofFrameLook {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor line MEMBER line)
    Q_PROPERTY(QColor icon MEMBER icon)
public:
    QColor fill;
    QColor border;
    QColor line;
    QColor icon;
    bool operator==(const ProofFrameLook&) const = default;
};

// Where a step of the step bar stands against the current step (counted from 1).
namespace ProofStepStateNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(ProofStepState)
enum class ProofStepState { Completed, Current, Pending };
Q_ENUM_NS(ProofStepState)
} // namespace ProofStepStateNs
using ProofStepStateNs::ProofStepState;

ProofPillLook proofPillLook(ProofTone tone, const TavPalette& palette);
// A byte card's value: danger when alert, else gold-secondary for a safe
// tone, else secondary text.
QColor proofByteValueColor(bool alert, ProofTone tone, const TavPalette& palette);
ProofFrameLook proofFrameLook(bool muted, bool alert, const TavPalette& palette);
// Step n (from 1) is completed below the current step, current at it,
// pending above it.
ProofStepState proofStepState(int step, int current);

// The proof controls' looks as QML reads them: `ProofLooks.pill(tone, TavTheme.palette)`.
class ProofLooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE tav::ProofPillLook pill(int tone, const tav::TavPalette& palette) const
    {
        return proofPillLook(proofToneFrom(tone), palette);
    }
    Q_INVOKABLE QColor byteValue(bool alert, int tone, const tav::TavPalette& palette) const
    {
        return proofByteValueColor(alert, proofToneFrom(tone), palette);
    }
    Q_INVOKABLE tav::ProofFrameLook frame(bool muted, bool alert, const tav::TavPalette& palette) const
    {
        return proofFrameLook(muted, alert, palette);
    }
    Q_INVOKABLE int stepState(int step, int current) const { return int(proofStepState(step, current)); }
};

} // namespace tav
