#pragma once

#include <QList>
#include <QString>
#include <QStringView>

enum class OpeningState {
    Open,
    ClosingSoon,
    Closed,
    NotShown, // the page carries no status element at all
};

struct ServiceOffer
{
    QString nombre;
    int minutos = 0;
    int precioEuros = 0; // 0: free
};

struct TeamMember
{
    QString slug;
    QString nombre;
    QString rol;
};

struct Business
{
    QString slug;
    QString nombre;
    QString categoria;
    QString categoriaSlug;
    QString direccion;
    QString descripcion;
    double valoracion = 0;
    int resenas = 0;
    OpeningState estado = OpeningState::Open;
    // Pages of some businesses name themselves with the app-title meta tag,
    // the others only with <title>: the shell must handle both.
    bool titleFromMeta = true;
    QString colorDesde; // cover gradient
    QString colorHasta;
    QList<ServiceOffer> servicios;
    QList<TeamMember> equipo;
    // Where it is, for the "near you" order (degrees).
    double latitud = 0;
    double longitud = 0;
};

// The fixed set of demo businesses shown by the service.
class BusinessCatalog
{
public:
    static const QList<Business> &all();
    static const Business *find(QStringView slug);
    static const TeamMember *findMember(const Business &business, QStringView slug);
};
