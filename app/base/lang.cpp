#include "lang.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace ordalis {

namespace {

// The languages the shell speaks, one column of the table each, in the order
// a user's preferences are matched against them; the first is the app's
// language when none of them matches. The tag is what a page is told (the
// region a request names first) and how numbers and sizes are written.
struct Language
{
    QStringView code;
    QStringView tag;
};
constexpr std::array kLanguages{Language{u"es", u"es-ES"}, Language{u"en", u"en-US"}};
// The column a key's text comes from in a language the table has no column for.
constexpr qsizetype kFallbackColumn = 1;

struct Row
{
    QStringView key;
    std::array<QStringView, kLanguages.size()> texts;
};

// Every native text of the shell.
constexpr Row kRows[] = {
    {u"no_internet_title", {u"Sin conexión a internet", u"No internet connection"}},
    {u"no_internet_subtitle", {u"Verifica tu conexión e intenta nuevamente", u"Check your connection and try again"}},
    {u"no_internet_retry", {u"Reintentar", u"Retry"}},
    // The same screen when the service's certificate is not trusted
    // (%1: the host) and when the page's web process died.
    {u"untrusted_title", {u"La conexión no es segura", u"The connection is not secure"}},
    {u"untrusted_subtitle",
     {u"Este equipo no confía en el certificado de %1", u"This computer does not trust the certificate of %1"}},
    {u"page_stopped_title", {u"La página dejó de funcionar", u"The page stopped working"}},
    {u"page_stopped_subtitle", {u"Vuelve a cargarla para continuar", u"Load it again to continue"}},
    {u"tab_explore", {u"Explora", u"Explore"}},
    {u"tab_profile", {u"Acceder", u"Sign in"}},
    {u"tab_profile_sesion", {u"Perfil", u"Profile"}},
    {u"mt_cargando", {u"Cargando...", u"Loading..."}},
    {u"dialog_silence", {u"No mostrar más diálogos de esta página", u"Don't show more dialogs from this page"}},
    {u"geo_prompt", {u"¿Permitir que Ordalis use tu ubicación?", u"Allow Ordalis to use your location?"}},
    {u"push_prompt", {u"«Ordalis» quiere enviarte notificaciones", u"“Ordalis” would like to send you notifications"}},
    {u"push_prompt_detalle",
     {u"Pueden incluir avisos, sonidos y el contador del icono.",
      u"Notifications may include alerts, sounds and icon badges."}},
    // Notifications allowed on a desktop without a push distributor.
    {u"push_sin_distribuidor", {u"Las notificaciones no pueden llegar", u"Notifications cannot arrive"}},
    {u"push_sin_distribuidor_detalle",
     {u"Este escritorio no tiene un distribuidor de notificaciones push. Instala uno compatible con UnifiedPush "
      u"(por ejemplo, el de KDE o ntfy); Ordalis se conectará en cuanto esté en marcha.",
      u"This desktop has no push distributor. Install one that speaks UnifiedPush (KDE's or ntfy, for example); "
      u"Ordalis connects to it as soon as it runs."}},
    {u"push_aviso_entendido", {u"Entendido", u"OK"}},
    // Pushes that came too fast to be shown one by one.
    {u"push_avisos_nuevos", {u"%1 avisos nuevos", u"%1 new notifications"}},
    {u"permission_allow", {u"Permitir", u"Allow"}},
    {u"permission_deny", {u"No permitir", u"Don't Allow"}},
    {u"permissions_title", {u"Permisos", u"Permissions"}},
    {u"permissions_location", {u"Ubicación", u"Location"}},
    {u"permissions_notifications", {u"Notificaciones", u"Notifications"}},
    {u"permission_state_allowed", {u"Permitido", u"Allowed"}},
    {u"permission_state_refused", {u"No permitido", u"Not allowed"}},
    {u"permission_state_undecided", {u"Sin decidir: se preguntará", u"Not decided: you will be asked"}},
    {u"permissions_done", {u"Listo", u"Done"}},
    {u"permission_close", {u"Cerrar: decidir más tarde", u"Close: decide later"}},
    {u"dialog_embedded_page", {u"Una página insertada", u"An embedded page"}},
    {u"topbar_not_secure", {u"No seguro", u"Not secure"}},
    // Names that assistive technology reads for the native controls.
    {u"a11y_tab_bar", {u"Pestañas", u"Tabs"}},
    {u"a11y_turnos", {u"Tienes turnos", u"You have appointments"}},
    {u"a11y_back", {u"Atrás", u"Back"}},
    {u"a11y_alert", {u"Aviso", u"Alert"}},
    {u"a11y_confirm", {u"Confirmación", u"Confirmation"}},
    {u"a11y_prompt", {u"Pregunta", u"Question"}},
    {u"a11y_answer", {u"Respuesta", u"Answer"}},
    {u"a11y_cancel", {u"Cancelar", u"Cancel"}},
    {u"a11y_share", {u"Compartir", u"Share"}},
    // The download notice; %1 and %2 are sizes, %1 alone a folder or a reason.
    {u"download_running", {u"Descargando…", u"Downloading…"}},
    {u"download_running_of", {u"Descargando… %1 de %2", u"Downloading… %1 of %2"}},
    {u"download_running_size", {u"Descargando… %1", u"Downloading… %1"}},
    {u"download_saved_in", {u"Guardado en %1", u"Saved in %1"}},
    {u"download_failed", {u"No se pudo descargar: %1", u"Download failed: %1"}},
    {u"download_too_large", {u"supera el límite de %1", u"larger than the %1 limit"}},
    {u"download_network", {u"se cortó la conexión", u"the connection was lost"}},
    {u"download_server", {u"el servidor no lo entregó", u"the server did not deliver it"}},
    {u"download_disk", {u"no se pudo guardar el archivo", u"the file could not be saved"}},
    {u"download_interrupted", {u"se interrumpió la descarga", u"the download was interrupted"}},
    // A file that another site sent; %1 its host.
    {u"download_from_site", {u"De otra web: %1", u"From another site: %1"}},
    {u"download_from_unnamed_site", {u"De otra web", u"From another site"}},
    {u"download_open", {u"Abrir", u"Open"}},
    {u"download_show_in_folder", {u"Mostrar en la carpeta", u"Show in folder"}},
    {u"download_close", {u"Cerrar", u"Close"}},
    {u"download_fallback_name", {u"descarga", u"download"}},
    // The find bar: "3 de 12" is the third of twelve matches.
    {u"find_count", {u"%1 de %2", u"%1 of %2"}},
    {u"find_none", {u"Sin resultados", u"No results"}},
    {u"find_field", {u"Buscar en la página", u"Find in page"}},
    {u"find_previous", {u"Resultado anterior", u"Previous result"}},
    {u"find_next", {u"Resultado siguiente", u"Next result"}},
    {u"find_close", {u"Cerrar la búsqueda", u"Close find bar"}},
    // Short notices of what just happened; %1 is the zoom in percent.
    {u"zoom_level", {u"%1 %", u"%1%"}},
    {u"notice_link_copied", {u"Enlace copiado", u"Link copied"}},
    {u"notice_file_saved", {u"Archivo guardado", u"File saved"}},
    // Saving the page as a PDF.
    {u"print_dialog_title", {u"Guardar la página como PDF", u"Save page as PDF"}},
    {u"print_dialog_save", {u"Guardar", u"Save"}},
    {u"print_dialog_filter", {u"Documentos PDF", u"PDF documents"}},
    {u"print_default_name", {u"página", u"page"}},
    // The context menu of the pages.
    {u"menu_cut", {u"Cortar", u"Cut"}},
    {u"menu_copy", {u"Copiar", u"Copy"}},
    {u"menu_paste", {u"Pegar", u"Paste"}},
    {u"menu_select_all", {u"Seleccionar todo", u"Select all"}},
    {u"menu_copy_link", {u"Copiar enlace", u"Copy link"}},
    {u"menu_open_in_browser", {u"Abrir en el navegador", u"Open in browser"}},
    {u"menu_copy_image", {u"Copiar imagen", u"Copy image"}},
    {u"menu_save_image", {u"Guardar imagen", u"Save image"}},
    {u"menu_permissions", {u"Permisos", u"Permissions"}},
    {u"menu_add_to_dictionary", {u"Añadir al diccionario", u"Add to dictionary"}},
    {u"menu_no_suggestions", {u"Sin sugerencias", u"No suggestions"}},
    {u"a11y_context_menu", {u"Menú contextual", u"Context menu"}},
    // The file dialog of a page's file field.
    {u"file_chooser_title", {u"Elegir un archivo", u"Choose a file"}},
    {u"file_chooser_title_multiple", {u"Elegir archivos", u"Choose files"}},
    {u"file_chooser_open", {u"Abrir", u"Open"}},
    {u"file_filter_accepted", {u"Archivos admitidos", u"Accepted files"}},
    {u"file_filter_all", {u"Todos los archivos", u"All files"}},
    // The app's own file dialog inside the window; %1 is a number or a
    // file's name.
    {u"file_picker_up", {u"Carpeta superior", u"Parent folder"}},
    {u"file_picker_folder", {u"Carpeta", u"Folder"}},
    {u"file_picker_files", {u"Archivos", u"Files"}},
    {u"file_picker_empty", {u"No hay archivos de este tipo aquí", u"No files of this kind here"}},
    {u"file_picker_name", {u"Nombre de archivo", u"File name"}},
    {u"file_picker_filter", {u"Filtro", u"Filter"}},
    {u"file_picker_one_chosen", {u"1 archivo elegido", u"1 file chosen"}},
    {u"file_picker_many_chosen", {u"%1 archivos elegidos", u"%1 files chosen"}},
    {u"file_picker_replace_question",
     {u"Ya hay un archivo «%1» en esta carpeta. ¿Reemplazarlo?", u"This folder already has a file “%1”. Replace it?"}},
    {u"file_picker_replace", {u"Reemplazar", u"Replace"}},
    // Said on the terminal when there is no display to open the window on;
    // %1 is the X display (":5") or the Wayland socket.
    {u"display_no_session",
     {u"ordalis: no hay sesión gráfica: DISPLAY no está definida y no hay ningún compositor Wayland.",
      u"ordalis: no graphical session: DISPLAY is not set and no Wayland compositor is running."}},
    {u"display_not_set",
     {u"ordalis: no hay sesión gráfica: DISPLAY no está definida.",
      u"ordalis: no graphical session: DISPLAY is not set."}},
    {u"display_x_silent", {u"ordalis: el servidor X %1 no responde.", u"ordalis: the X server %1 does not answer."}},
    {u"display_wayland_gone",
     {u"ordalis: no hay sesión gráfica: ningún compositor Wayland escucha en %1.",
      u"ordalis: no graphical session: no Wayland compositor listens on %1."}},
    {u"display_wayland_plugin",
     {u"ordalis: esta sesión Wayland necesita el complemento Wayland de Qt (paquete qt6-wayland).",
      u"ordalis: this Wayland session needs Qt's Wayland plugin (package qt6-wayland)."}},
    // The notice at the top of the window when the home cannot keep files;
    // %1 says why.
    {u"storage_notice_all",
     {u"No se pueden guardar archivos (%1): el inicio de sesión, los ajustes y las respuestas a los permisos se "
      u"perderán al cerrar Ordalis.",
      u"Files cannot be saved (%1): your sign-in, settings and permission answers will be lost when Ordalis closes."}},
    {u"storage_notice_sign_in",
     {u"No se pueden guardar archivos (%1): el inicio de sesión se perderá al cerrar Ordalis.",
      u"Files cannot be saved (%1): your sign-in will be lost when Ordalis closes."}},
    {u"storage_notice_settings",
     {u"No se pueden guardar archivos (%1): los ajustes y las respuestas a los permisos se perderán al cerrar "
      u"Ordalis.",
      u"Files cannot be saved (%1): your settings and permission answers will be lost when Ordalis closes."}},
    {u"storage_reason_full", {u"el disco está lleno", u"the disk is full"}},
    {u"storage_reason_read_only", {u"el disco es de solo lectura", u"the disk is read-only"}},
    {u"storage_reason_denied", {u"no hay permiso de escritura", u"no permission to write"}},
    {u"storage_reason_other", {u"no se puede escribir en la carpeta", u"the folder cannot be written"}},
    {u"storage_notice_close", {u"Cerrar el aviso", u"Close the notice"}},
    // The share sheet's actions, and the save dialog of "Save a copy".
    {u"share_copy_link", {u"Copiar enlace", u"Copy link"}},
    {u"share_open_in_browser", {u"Abrir en el navegador", u"Open in browser"}},
    {u"share_save_copy", {u"Guardar una copia…", u"Save a copy…"}},
    {u"share_open_folder", {u"Abrir carpeta", u"Open folder"}},
    {u"share_cancel", {u"Cancelar", u"Cancel"}},
    {u"share_save_dialog_title", {u"Guardar una copia", u"Save a copy"}},
    {u"share_save_dialog_accept", {u"Guardar", u"Save"}},
    // Labels of Qt's own file dialog that its catalogues leave in English.
    {u"toolkit_file_dialog_file_name", {u"Nombre de archivo", u"File name"}},
    {u"toolkit_file_dialog_filter", {u"Filtro", u"Filter"}},
};

// A row that leaves a language out would show an empty label.
static_assert(std::ranges::all_of(kRows, [](const Row &row) {
    return !row.key.isEmpty() && std::ranges::none_of(row.texts, &QStringView::isEmpty);
}));

const QHash<QStringView, const Row *> &rowsByKey()
{
    static const QHash<QStringView, const Row *> rows = [] {
        QHash<QStringView, const Row *> byKey;
        for (const Row &row : kRows)
            byKey.insert(row.key, &row);
        return byKey;
    }();
    return rows;
}

const Language *languageOf(QStringView code)
{
    const auto it = std::ranges::find(kLanguages, code, &Language::code);
    return it == kLanguages.end() ? nullptr : &*it;
}

} // namespace

QString Lang::t(const QString &key, const QString &language)
{
    const Row *row = rowsByKey().value(key);
    if (!row)
        return key;
    const Language *column = languageOf(language);
    const qsizetype index = column ? column - kLanguages.data() : kFallbackColumn;
    return row->texts[size_t(index)].toString();
}

QStringList Lang::languages()
{
    QStringList codes;
    for (const Language &language : kLanguages)
        codes.append(language.code.toString());
    return codes;
}

QString Lang::fallbackLanguage()
{
    return kLanguages[kFallbackColumn].code.toString();
}

bool Lang::speaks(const QString &language)
{
    return languageOf(language) != nullptr;
}

QString Lang::regionalTag(const QString &language)
{
    const Language *column = languageOf(language);
    return column ? column->tag.toString() : QString();
}

} // namespace ordalis
