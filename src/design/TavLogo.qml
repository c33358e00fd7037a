import QtQuick

// The product's logo, the wordmark beside its shield; its height follows the
// width given at its proportions (464 by 128). Read through the resource
// images provider, which decodes it without loading every image plugin.
Image {
    source: "image://resources/assets/brand/logo-transparent.png"
    fillMode: Image.PreserveAspectFit
    mipmap: true
    Accessible.role: Accessible.Graphic
}
