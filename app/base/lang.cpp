#include "lang.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
struct Entry
{
    QString es;
    QString en;
};

const QHash<QString, Entry> &table()
{
    static const QHash<QString, Entry> texts{
        {u"no_internet_title"_s, {u"Sin conexión a internet"_s, u"No internet connection"_s}},
        {u"no_internet_subtitle"_s,
         {u"Verifica tu conexión e intenta nuevamente"_s, u"Check your connection and try again"_s}},
        {u"no_internet_retry"_s, {u"Reintentar"_s, u"Retry"_s}},
        // The same screen when the service's certificate is not trusted
        // (%1: the host) and when the page's web process died.
        {u"untrusted_title"_s, {u"La conexión no es segura"_s, u"The connection is not secure"_s}},
        {u"untrusted_subtitle"_s,
         {u"Este equipo no confía en el certificado de %1"_s, u"This computer does not trust the certificate of %1"_s}},
        {u"page_stopped_title"_s, {u"La página dejó de funcionar"_s, u"The page stopped working"_s}},
        {u"page_stopped_subtitle"_s, {u"Vuelve a cargarla para continuar"_s, u"Load it again to continue"_s}},
        {u"tab_explore"_s, {u"Explora"_s, u"Explore"_s}},
        {u"tab_profile"_s, {u"Acceder"_s, u"Sign in"_s}},
        {u"tab_profile_sesion"_s, {u"Perfil"_s, u"Profile"_s}},
        {u"mt_cargando"_s, {u"Cargando..."_s, u"Loading..."_s}},
        {u"dialog_silence"_s,
         {u"No mostrar más diálogos de esta página"_s, u"Don't show more dialogs from this page"_s}},
        {u"geo_prompt"_s, {u"¿Permitir que Ordalis use tu ubicación?"_s, u"Allow Ordalis to use your location?"_s}},
        {u"push_prompt"_s,
         {u"«Ordalis» quiere enviarte notificaciones"_s, u"“Ordalis” would like to send you notifications"_s}},
        {u"push_prompt_detalle"_s,
         {u"Pueden incluir avisos, sonidos y el contador del icono."_s,
          u"Notifications may include alerts, sounds and icon badges."_s}},
        {u"permission_allow"_s, {u"Permitir"_s, u"Allow"_s}},
        {u"permission_deny"_s, {u"No permitir"_s, u"Don't Allow"_s}},
        {u"permissions_title"_s, {u"Permisos"_s, u"Permissions"_s}},
        {u"permissions_location"_s, {u"Ubicación"_s, u"Location"_s}},
        {u"permissions_notifications"_s, {u"Notificaciones"_s, u"Notifications"_s}},
        {u"permission_state_allowed"_s, {u"Permitido"_s, u"Allowed"_s}},
        {u"permission_state_refused"_s, {u"No permitido"_s, u"Not allowed"_s}},
        {u"permission_state_undecided"_s, {u"Sin decidir: se preguntará"_s, u"Not decided: you will be asked"_s}},
        {u"permissions_done"_s, {u"Listo"_s, u"Done"_s}},
        {u"permission_close"_s, {u"Cerrar: decidir más tarde"_s, u"Close: decide later"_s}},
        {u"dialog_embedded_page"_s, {u"Una página insertada"_s, u"An embedded page"_s}},
        {u"topbar_not_secure"_s, {u"No seguro"_s, u"Not secure"_s}},
        // Names that assistive technology reads for the native controls.
        {u"a11y_tab_bar"_s, {u"Pestañas"_s, u"Tabs"_s}},
        {u"a11y_turnos"_s, {u"Tienes turnos"_s, u"You have appointments"_s}},
        {u"a11y_back"_s, {u"Atrás"_s, u"Back"_s}},
        {u"a11y_alert"_s, {u"Aviso"_s, u"Alert"_s}},
        {u"a11y_confirm"_s, {u"Confirmación"_s, u"Confirmation"_s}},
        {u"a11y_prompt"_s, {u"Pregunta"_s, u"Question"_s}},
        {u"a11y_answer"_s, {u"Respuesta"_s, u"Answer"_s}},
        {u"a11y_cancel"_s, {u"Cancelar"_s, u"Cancel"_s}},
        {u"a11y_share"_s, {u"Compartir"_s, u"Share"_s}},
        // The download notice; %1 and %2 are sizes, %1 alone a folder or a reason.
        {u"download_running"_s, {u"Descargando…"_s, u"Downloading…"_s}},
        {u"download_running_of"_s, {u"Descargando… %1 de %2"_s, u"Downloading… %1 of %2"_s}},
        {u"download_running_size"_s, {u"Descargando… %1"_s, u"Downloading… %1"_s}},
        {u"download_saved_in"_s, {u"Guardado en %1"_s, u"Saved in %1"_s}},
        {u"download_failed"_s, {u"No se pudo descargar: %1"_s, u"Download failed: %1"_s}},
        {u"download_too_large"_s, {u"supera el límite de %1"_s, u"larger than the %1 limit"_s}},
        {u"download_network"_s, {u"se cortó la conexión"_s, u"the connection was lost"_s}},
        {u"download_server"_s, {u"el servidor no lo entregó"_s, u"the server did not deliver it"_s}},
        {u"download_disk"_s, {u"no se pudo guardar el archivo"_s, u"the file could not be saved"_s}},
        {u"download_interrupted"_s, {u"se interrumpió la descarga"_s, u"the download was interrupted"_s}},
        {u"download_open"_s, {u"Abrir"_s, u"Open"_s}},
        {u"download_show_in_folder"_s, {u"Mostrar en la carpeta"_s, u"Show in folder"_s}},
        {u"download_close"_s, {u"Cerrar"_s, u"Close"_s}},
        {u"download_fallback_name"_s, {u"descarga"_s, u"download"_s}},
        // The find bar: "3 de 12" is the third of twelve matches.
        {u"find_count"_s, {u"%1 de %2"_s, u"%1 of %2"_s}},
        {u"find_none"_s, {u"Sin resultados"_s, u"No results"_s}},
        {u"find_field"_s, {u"Buscar en la página"_s, u"Find in page"_s}},
        {u"find_previous"_s, {u"Resultado anterior"_s, u"Previous result"_s}},
        {u"find_next"_s, {u"Resultado siguiente"_s, u"Next result"_s}},
        {u"find_close"_s, {u"Cerrar la búsqueda"_s, u"Close find bar"_s}},
        // Saving the page as a PDF.
        {u"print_dialog_title"_s, {u"Guardar la página como PDF"_s, u"Save page as PDF"_s}},
        {u"print_dialog_save"_s, {u"Guardar"_s, u"Save"_s}},
        {u"print_dialog_filter"_s, {u"Documentos PDF"_s, u"PDF documents"_s}},
        {u"print_default_name"_s, {u"página"_s, u"page"_s}},
        // The context menu of the pages.
        {u"menu_cut"_s, {u"Cortar"_s, u"Cut"_s}},
        {u"menu_copy"_s, {u"Copiar"_s, u"Copy"_s}},
        {u"menu_paste"_s, {u"Pegar"_s, u"Paste"_s}},
        {u"menu_select_all"_s, {u"Seleccionar todo"_s, u"Select all"_s}},
        {u"menu_copy_link"_s, {u"Copiar enlace"_s, u"Copy link"_s}},
        {u"menu_open_in_browser"_s, {u"Abrir en el navegador"_s, u"Open in browser"_s}},
        {u"menu_copy_image"_s, {u"Copiar imagen"_s, u"Copy image"_s}},
        {u"menu_save_image"_s, {u"Guardar imagen"_s, u"Save image"_s}},
        {u"menu_permissions"_s, {u"Permisos"_s, u"Permissions"_s}},
        {u"a11y_context_menu"_s, {u"Menú contextual"_s, u"Context menu"_s}},
        // The file dialog of a page's file field.
        {u"file_chooser_title"_s, {u"Elegir un archivo"_s, u"Choose a file"_s}},
        {u"file_chooser_title_multiple"_s, {u"Elegir archivos"_s, u"Choose files"_s}},
        {u"file_chooser_open"_s, {u"Abrir"_s, u"Open"_s}},
        {u"file_filter_accepted"_s, {u"Archivos admitidos"_s, u"Accepted files"_s}},
        {u"file_filter_all"_s, {u"Todos los archivos"_s, u"All files"_s}},
        // Said on the terminal when there is no display to open the window on;
        // %1 is the X display (":5") or the Wayland socket.
        {u"display_no_session"_s,
         {u"ordalis: no hay sesión gráfica: DISPLAY no está definida y no hay ningún compositor Wayland."_s,
          u"ordalis: no graphical session: DISPLAY is not set and no Wayland compositor is running."_s}},
        {u"display_not_set"_s,
         {u"ordalis: no hay sesión gráfica: DISPLAY no está definida."_s,
          u"ordalis: no graphical session: DISPLAY is not set."_s}},
        {u"display_x_silent"_s,
         {u"ordalis: el servidor X %1 no responde."_s, u"ordalis: the X server %1 does not answer."_s}},
        {u"display_wayland_gone"_s,
         {u"ordalis: no hay sesión gráfica: ningún compositor Wayland escucha en %1."_s,
          u"ordalis: no graphical session: no Wayland compositor listens on %1."_s}},
        {u"display_wayland_plugin"_s,
         {u"ordalis: esta sesión Wayland necesita el complemento Wayland de Qt (paquete qt6-wayland)."_s,
          u"ordalis: this Wayland session needs Qt's Wayland plugin (package qt6-wayland)."_s}},
    };
    return texts;
}
} // namespace

QString Lang::t(const QString &key, const QString &language)
{
    const auto it = table().constFind(key);
    if (it == table().cend())
        return key;
    return language == "es"_L1 ? it->es : it->en;
}

} // namespace ordalis
