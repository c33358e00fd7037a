#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace tav {

// One slide of the welcome tour: its icon (a ligature of the outlined set) and
// the message keys of its title and description.
struct CarouselSlide {
    const char* icon;
    const char* titleKey;
    const char* bodyKey;
};

// The eight slides, in the order the tour shows them.
const std::array<CarouselSlide, 8>& carouselSlides();

// Which slide of the welcome tour shows. Every tour starts at the first slide
// and nothing is kept between visits; the slide changes only through next()
// and show(), never by itself.
class OnboardingCarouselState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool last READ last NOTIFY indexChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY indexChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY indexChanged)
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY indexChanged)
    // The tagline belongs to the first slide only.
    Q_PROPERTY(bool showsTagline READ showsTagline NOTIFY indexChanged)
public:
    explicit OnboardingCarouselState(QObject* parent = nullptr);

    int index() const { return m_index; }
    static int count() { return int(carouselSlides().size()); }
    bool last() const { return m_index == count() - 1; }
    QString icon() const;
    QString titleKey() const;
    QString bodyKey() const;
    bool showsTagline() const { return m_index == 0; }

    // The next slide; on the last one the tour is over (finished).
    Q_INVOKABLE void next();
    // Makes a slide current; an index outside the tour changes nothing.
    Q_INVOKABLE void show(int index);

Q_SIGNALS:
    void indexChanged();
    void finished();

private:
    const CarouselSlide& slide() const { return carouselSlides()[std::size_t(m_index)]; }

    int m_index = 0;
};

} // namespace tav
