#include "app_delegate.h"

#include "geo_log.h"
#include "mt_geo_install.h"

#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace ordalis {

void forceLightAppearance()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Button, QColor(0xF2, 0xF2, 0xF2));
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0xE3, 0x12, 0x0B));
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8A, 0x8A));
    QGuiApplication::setPalette(light);
}

AppDelegate::AppDelegate()
{
    mtGeoInstalarSwizzle();
}

void AppDelegate::applicationDidFinishLaunching()
{
    mtGeoInstalarSwizzle();
    mtGeoLog(u"push: didFinishLaunching inicio"_s);
    forceLightAppearance();
    mtGeoLog(u"push: didFinishLaunching tras super"_s);
}

} // namespace ordalis
