list(APPEND APP_CPP
  design/tav_palette.h design/tav_palette.cpp
  design/tav_theme.h design/tav_theme.cpp
  design/design_fonts.cpp
  design/start_fonts.h design/start_fonts.cpp
  design/design_rules.h design/design_rules.cpp
  design/painted_items.h design/painted_items.cpp
  design/confirm_dialog.h design/confirm_dialog.cpp
  design/focus_scroll.h design/focus_scroll.cpp
  design/snack_messenger.h design/snack_messenger.cpp
  design/back_guard.h design/back_guard.cpp
  design/gadget_list_model.h design/gadget_list_model.cpp
  design/select_option.h
  design/tick_row_data.h
  design/masked_text_accessible.h design/masked_text_accessible.cpp
  design/resource_images.h design/resource_images.cpp
  design/portrait_images.h design/portrait_images.cpp
)
list(APPEND APP_QML
  design/TavIcon.qml
  design/TavLogo.qml
  design/TavFocusRing.qml
  design/TavButtonBase.qml
  design/TavRipple.qml
  design/TavRippleInk.qml
  design/TavScrim.qml
  design/TavLabel.qml
  design/TavToolTip.qml
  design/TavToolTipOnDemand.qml
  design/TavIconButton.qml
  design/TavTextButton.qml
  design/TavButtonContent.qml
  design/PremiumCard.qml
  design/GoldCtaButton.qml
  design/GhostButton.qml
  design/GoldPillButton.qml
  design/GhostPillButton.qml
  design/TavFieldLabel.qml
  design/TavFieldError.qml
  design/TavErrorLine.qml
  design/TavInputBox.qml
  design/TavInputHint.qml
  design/TavTextInput.qml
  design/TavLabeledInput.qml
  design/TavSelect.qml
  design/TavSelectList.qml
  design/TavSelectEntry.qml
  design/TavSelectBox.qml
  design/StrengthMeter.qml
  design/DisplayNumber.qml
  design/GoldDivider.qml
  design/DottedBorderBox.qml
  design/TavEmptyState.qml
  design/TavEmptyMessage.qml
  design/TavScrollBar.qml
  design/TavScrollPage.qml
  design/TavScrollList.qml
  design/TavPageStatus.qml
  design/TavPageHeading.qml
  design/TavEyebrow.qml
  design/TavSpinner.qml
  design/PulseRing.qml
  design/TavConfirmDialog.qml
  design/TavPickDialog.qml
  design/TavTickRow.qml
  design/TavCheckBox.qml
  design/TavHelperBox.qml
  design/TavSummaryBox.qml
  design/TavSwitch.qml
  design/LanguagePicker.qml
  design/LanguageMenu.qml
  design/ThemeToggle.qml
  design/TavSnackHost.qml
)
