#include "business_catalog.h"

using namespace Qt::StringLiterals;

const QList<Business> &BusinessCatalog::all()
{
    static const QList<Business> businesses = {
        {u"barberia-sur"_s,
         u"Barbería Sur"_s,
         u"Barbería"_s,
         u"barberia"_s,
         u"Calle del Sur 14, Madrid"_s,
         u"Cortes clásicos y modernos, afeitado a navaja y arreglo de barba."_s,
         4.8,
         212,
         OpeningState::Open,
         true,
         u"#1f1f1f"_s,
         u"#E3120B"_s,
         {{u"Corte clásico"_s, 30, 15}, {u"Corte y barba"_s, 45, 22}, {u"Arreglo de barba"_s, 20, 10}},
         {{u"ana"_s, u"Ana Ruiz"_s, u"Barbera"_s}, {u"leo"_s, u"Leo Martín"_s, u"Barbero"_s}},
         40.41680,
         -3.70380},
        {u"la-esquina"_s,
         u"Peluquería \"La Esquina\""_s,
         u"Peluquería"_s,
         u"peluqueria"_s,
         u"Plaza Mayor 3, Salamanca"_s,
         u"Corte, color y peinados para toda la familia."_s,
         4.6,
         98,
         OpeningState::ClosingSoon,
         false,
         u"#7b1fa2"_s,
         u"#ff8a65"_s,
         {{u"Corte y peinado"_s, 45, 28}, {u"Color"_s, 90, 55}, {u"Mechas"_s, 120, 70}},
         {{u"marta"_s, u"Marta Gil"_s, u"Estilista"_s}},
         40.96500,
         -5.66400},
        {u"clinica-norte"_s,
         u"Clínica Dental Norte"_s,
         u"Salud"_s,
         u"salud"_s,
         u"Av. del Norte 120, Valencia"_s,
         u"Odontología general, limpiezas y urgencias."_s,
         4.9,
         341,
         OpeningState::Closed,
         true,
         u"#0d47a1"_s,
         u"#4fc3f7"_s,
         {{u"Revisión"_s, 30, 0}, {u"Limpieza dental"_s, 45, 40}},
         {{u"elena"_s, u"Dra. Elena Pérez"_s, u"Odontóloga"_s}},
         39.46990,
         -0.37630},
        {u"estetica-mar"_s,
         u"Estética Mar"_s,
         u"Estética"_s,
         u"estetica"_s,
         u"Paseo Marítimo 8, Málaga"_s,
         u"Manicura, pedicura y depilación en un espacio tranquilo."_s,
         4.7,
         156,
         OpeningState::NotShown,
         false,
         u"#00897b"_s,
         u"#a5d6a7"_s,
         {{u"Manicura"_s, 40, 18}, {u"Depilación"_s, 30, 20}},
         {{u"lucia"_s, u"Lucía Sanz"_s, u"Esteticista"_s}},
         36.72130,
         -4.42140},
    };
    return businesses;
}

const Business *BusinessCatalog::find(QStringView slug)
{
    for (const Business &business : all()) {
        if (business.slug == slug)
            return &business;
    }
    return nullptr;
}

const TeamMember *BusinessCatalog::findMember(const Business &business, QStringView slug)
{
    for (const TeamMember &member : business.equipo) {
        if (member.slug == slug)
            return &member;
    }
    return nullptr;
}
