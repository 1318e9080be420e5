#include "shell/status_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "actors/thing.h"

namespace trels {

namespace {

constexpr int GaugeWidth = 198;
constexpr int GaugeHeight = 17;
constexpr int WoundsMax = 100;
constexpr int MagicMax = 256;

QProgressBar* Gauge(const char* name, int maximum, int value) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setValue(value);
    bar->setTextVisible(false);
    bar->setFixedHeight(GaugeHeight);
    bar->setMinimumWidth(GaugeHeight);
    bar->setMaximumWidth(GaugeWidth);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return bar;
}

} // namespace

TStatusStrip::TStatusStrip() : QGroupBox(QStringLiteral("Status")) {
    setObjectName(QStringLiteral("gbStatus"));
    pbWounds = Gauge("pbWounds", WoundsMax, 0);
    pbMagic = Gauge("pbMagic", MagicMax, StartMagic);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Wounds:")));
    row->addWidget(pbWounds, 1);
    row->addSpacing(GaugeHeight);
    row->addWidget(new QLabel(QStringLiteral("Magic:")));
    row->addWidget(pbMagic, 1);
    row->addSpacing(GaugeHeight);
    lblHint = new QLabel;
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setTextFormat(Qt::PlainText);
    lblHint->hide();
    row->addWidget(lblHint);
    row->addStretch(1);
    btnMap = new QPushButton(QStringLiteral("Map"));
    btnMap->setObjectName(QStringLiteral("btnMap"));
    btnMap->setToolTip(QStringLiteral("The level at a glance (Tab)"));
    btnMap->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnMap);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(btnMap, &QPushButton::clicked, this, &TStatusStrip::MapClicked);
}

void TStatusStrip::ShowMagic(int value) {
    pbMagic->setValue(value);
}

void TStatusStrip::ShowHint(const QString& text) {
    lblHint->setText(text);
    lblHint->setToolTip(text);
    lblHint->setVisible(!text.isEmpty());
}

void TStatusStrip::ShowMapOpen(bool bOpen) {
    btnMap->setText(bOpen ? QStringLiteral("Close Map") : QStringLiteral("Map"));
}

} // namespace trels
