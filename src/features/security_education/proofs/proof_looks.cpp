/*
 * Turns the state of a proof's pills, byte values, panels and steps into palette colours or a step
 * state. The functions hold no state and depend on their arguments alone, so they can be called in
 * any order. A tone that arrives as a plain number goes through proofToneFrom first, and the
 * colour functions then work on the named tone.
 */
#include "features/security_education/proofs/proof_looks.h"

namespace tav {

ProofTone proofToneFrom(int value)
{
    switch (value) {
    case int(ProofTone::Safe): return ProofTone::Safe;
    case int(ProofTone::Locked): return ProofTone::Locked;
    case int(ProofTone::Exposed): return ProofTone::Exposed;
    default: return ProofTone::Empty;
    }
}

ProofPillLook proofPillLook(ProofTone tone, const TavPalette& palette)
{
    switch (tone) {
    case ProofTone::Safe: return {withAlpha(palette.gold, 0.4), palette.goldTint, palette.goldSecondary};
    case ProofTone::Locked:
        return {palette.borderSubtle, withAlpha(palette.background, 0.5), palette.textSecondary};
    case ProofTone::Exposed: return {withAlpha(palette.danger, 0.5), palette.dangerTint, palette.danger};
    // There is no default case, so a compiler can warn of a tone added without a look; Empty takes
    // the return below.
    case ProofTone::Empty: break;
    }
    return {palette.borderSubtle, QColor(Qt::transparent), palette.textMuted};
}

QColor proofByteValueColor(bool alert, ProofTone tone, const TavPalette& palette)
{
    if (alert)
        return palette.danger;
    return tone == ProofTone::Safe ? palette.goldSecondary : palette.textSecondary;
}

ProofFrameLook proofFrameLook(bool muted, bool alert, const TavPalette& palette)
{
    ProofFrameLook look;
    // Alert is tested before muted: a panel with both gets the danger fill and border, yet the
    // muted line and icon set below.
    if (alert) {
        look.fill = withAlpha(palette.dangerTint, 0.4);
        look.border = withAlpha(palette.danger, 0.5);
    } else if (muted) {
        look.fill = palette.surface;
        look.border = palette.borderSubtle;
    } else {
        look.fill = palette.surfaceRaised;
        look.border = palette.border;
    }
    look.line = muted ? palette.borderSubtle : palette.border;
    look.icon = muted ? palette.textMuted : palette.goldSecondary;
    return look;
}

ProofStepState proofStepState(int step, int current)
{
    // With current at 3, step 2 is completed, 3 is current and 4 is pending.
    if (step < current)
        return ProofStepState::Completed;
    return step == current ? ProofStepState::Current : ProofStepState::Pending;
}

} // namespace tav
