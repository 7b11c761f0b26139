# Orca's script for Ordalis: browse the pages as web documents.
#
# Orca picks a script by application name, and without this one it reads
# the app with its generic Qt script, which has no browse mode: the pages'
# headings, links and lines are on the accessibility bus but H, K and the
# arrows do nothing. The pages come from the Chromium engine, so Orca's own
# script for it reads them; what Qt's accessibility bridge does not offer
# (the Collection interface that structural navigation searches with) is
# done here by walking the document's tree.
#
# Installed as orca/scripts/apps/ordalis (or, for one user, as
# $XDG_DATA_HOME/orca/orca-scripts/ordalis).

import urllib.parse

import pyatspi
from orca import debug
from orca import formatting
from orca import notification_messages
from orca import object_properties
from orca import orca_state
from orca import settings_manager
from orca import speech
from orca import speech_generator
from orca import structural_navigation
from orca.scripts.toolkits.Chromium import script as chromium
from orca.scripts.toolkits.Chromium import script_utilities as chromium_utilities
from orca.scripts.toolkits.Chromium import speech_generator as chromium_speech

# The bridge has no Collection interface; structural navigation makes its
# rules with these values, so a rule built here reads the same.
_MATCH_ALL = pyatspi.Collection.MATCH_ALL
_MATCH_ANY = pyatspi.Collection.MATCH_ANY
_MATCH_NONE = pyatspi.Collection.MATCH_NONE
_MATCH_EMPTY = pyatspi.Collection.MATCH_EMPTY


def _matches(wanted, present, how):
    """One criterion of a match rule, as AT-SPI's Collection reads it: an
    empty list asks nothing."""
    if how == _MATCH_EMPTY:
        return not present
    if not wanted:
        return True
    if how == _MATCH_ALL:
        return all(item in present for item in wanted)
    if how == _MATCH_NONE:
        return not any(item in present for item in wanted)
    return any(item in present for item in wanted)


def _attributes(accessible):
    try:
        return set(accessible.getAttributes())
    except Exception:
        return set()


def _interfaces(accessible):
    try:
        return set(pyatspi.utils.listInterfaces(accessible))
    except Exception:
        return set()


class TreeCollection:
    """The Collection interface's search, done by walking the tree in
    document order."""

    MATCH_ALL = _MATCH_ALL
    MATCH_ANY = _MATCH_ANY
    MATCH_NONE = _MATCH_NONE
    MATCH_EMPTY = _MATCH_EMPTY
    SORT_ORDER_CANONICAL = pyatspi.Collection.SORT_ORDER_CANONICAL

    def __init__(self, root):
        self.root = root

    def matches(self, criteria):
        found = []
        wanted_states = criteria.states.getStates()
        pending = [self.root]
        while pending:
            node = pending.pop()
            try:
                count = node.childCount
                children = [node.getChildAtIndex(i) for i in range(count)]
            except Exception:
                continue
            pending.extend(child for child in reversed(children) if child is not None)
            if node == self.root:
                continue
            try:
                role = node.getRole()
                states = node.getState().getStates()
            except Exception:
                continue
            hit = (
                _matches(criteria.roles, [role], criteria.matchRoles)
                and _matches(wanted_states, states, criteria.matchStates)
                and (not criteria.objAttrs or _matches(criteria.objAttrs, _attributes(node), criteria.matchObjAttrs))
                and (not criteria.interfaces or _matches(criteria.interfaces, _interfaces(node), criteria.matchInterfaces))
            )
            if hit != bool(criteria.invert):
                found.append(node)
        return found


class StructuralNavigation(structural_navigation.StructuralNavigation):
    """Orca's structural navigation, searching by tree walk where the
    document has no Collection interface."""

    def _getAll(self, structuralNavigationObject, arg=None):
        document = self._script.utilities.documentFrame()
        if document is None or not structuralNavigationObject.criteria:
            return [], None
        try:
            document.queryCollection()
            return super()._getAll(structuralNavigationObject, arg)
        except NotImplementedError:
            pass
        collection = TreeCollection(document)
        criteria = structuralNavigationObject.criteria(collection, arg)
        matches = collection.matches(criteria)
        modal = self._script.utilities.getModalDialog(orca_state.locusOfFocus)
        if modal:
            matches = [m for m in matches if pyatspi.findAncestor(m, lambda x: x == modal)]
        debug.println(debug.LEVEL_INFO, "ORDALIS: %i matches by tree walk" % len(matches), True)
        return matches, criteria


# Roles whose objects only hold words: their name is made from them.
_WORDS_ONLY = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_SECTION, pyatspi.ROLE_PARAGRAPH}


class Utilities(chromium_utilities.Utilities):
    """The engine's page as Qt's bridge shows it: no text interface on
    static content, each run of words an object of its own whose name is the
    words. A heading, link or button is then read as one piece, by its name,
    instead of once for itself and again for each of its words."""

    def __init__(self, script):
        super().__init__(script)
        self._wholeByName = {}

    def clearCachedObjects(self):
        super().clearCachedObjects()
        self._wholeByName = {}

    def _onlyWords(self, obj):
        try:
            children = [obj.getChildAtIndex(i) for i in range(obj.childCount)]
        except Exception:
            return False
        for child in children:
            if child is None:
                continue
            try:
                if child.getRole() not in _WORDS_ONLY or child.getState().contains(pyatspi.STATE_FOCUSABLE):
                    return False
            except Exception:
                return False
            if not self._onlyWords(child):
                return False
        return True

    def _isNamedWords(self, obj):
        key = hash(obj)
        if key not in self._wholeByName:
            try:
                named = bool(obj.name) and obj.childCount > 0 and self.queryNonEmptyText(obj) is None
            except Exception:
                named = False
            self._wholeByName[key] = named and self._onlyWords(obj)
        return self._wholeByName[key]

    def documentFrameURI(self, documentFrame=None):
        """Qt's bridge has no Document interface, so a page has no address
        here; a page that has its name has loaded, and the name stands in
        for the address (Orca's web script ignores a page without one)."""
        uri = super().documentFrameURI(documentFrame)
        if uri:
            return uri
        frame = documentFrame or self.documentFrame()
        try:
            name = frame.name if frame is not None else ""
        except Exception:
            name = ""
        return "urn:x-ordalis-page:" + urllib.parse.quote(name) if name else ""

    def _treatObjectAsWhole(self, obj, offset=None):
        if super()._treatObjectAsWhole(obj, offset):
            return True
        try:
            if obj.getState().contains(pyatspi.STATE_EDITABLE):
                return False
        except Exception:
            return False
        return self._isNamedWords(obj)


class Formatting(formatting.Formatting):
    """A tab says whether it is the one on show, as a radio button says it
    is the one chosen."""

    def __init__(self, script):
        super().__init__(script)
        tab = self["speech"][pyatspi.ROLE_PAGE_TAB]
        for kind in ("focused", "unfocused"):
            tab[kind] = tab[kind].replace("roleName", "roleName + tabSelectedState", 1)


class SpeechGenerator(chromium_speech.SpeechGenerator):
    """Qt's bridge gives a page's text fields the role of any text; the
    user hears them as the fields they are."""

    def _generateTabSelectedState(self, obj, **args):
        try:
            selected = obj.getRole() == pyatspi.ROLE_PAGE_TAB and obj.getState().contains(pyatspi.STATE_SELECTED)
        except Exception:
            selected = False
        if not selected:
            return []
        return [object_properties.STATE_SELECTED_RADIO_BUTTON] + self.voice(speech_generator.STATE, obj=obj, **args)

    def _generateRoleName(self, obj, **args):
        if args.get("role", pyatspi.ROLE_TEXT) == pyatspi.ROLE_TEXT and self._isPageField(obj):
            args = dict(args, role=pyatspi.ROLE_ENTRY)
        return super()._generateRoleName(obj, **args)

    def _isPageField(self, obj):
        try:
            return (
                obj.getRole() == pyatspi.ROLE_TEXT
                and obj.getState().contains(pyatspi.STATE_EDITABLE)
                and self._script.utilities.inDocumentContent(obj)
            )
        except Exception:
            return False


class Script(chromium.Script):
    def __init__(self, app):
        super().__init__(app)
        self._documentNamed = None

    def onFocusedChanged(self, event):
        """A page that takes the keyboard says its name: the engine's own
        load events, on which Orca names a page in a browser, do not reach
        the bus through Qt."""
        source = event.source
        if self._isWindowContent(source):
            # The window's content holds the keyboard only between two pages
            # (a page pushed and not yet named): nothing to say.
            debug.println(debug.LEVEL_INFO, "ORDALIS: focus on the window's content passed over", True)
            return
        try:
            named = bool(event.detail1 and source.name and self.utilities.isTopLevelDocument(source))
        except Exception:
            named = False
        super().onFocusedChanged(event)
        if named and source != self._documentNamed and orca_state.locusOfFocus == source:
            self._documentNamed = source
            self.presentMessage(source.name)
        elif event.detail1 and self.utilities.getTopLevelDocumentForObject(source) != self._documentNamed:
            # Away from the page: coming back to it names it again.
            self._documentNamed = None

    def onNameChanged(self, event):
        """A page that had the keyboard before it had its name (reloading
        after the offline screen) says its name when it gets it."""
        source = event.source
        try:
            named = bool(source.name and self.utilities.isTopLevelDocument(source))
        except Exception:
            named = False
        if named and source == orca_state.locusOfFocus and source != self._documentNamed:
            self._documentNamed = source
            self.presentMessage(source.name)
            return
        super().onNameChanged(event)

    @staticmethod
    def _isWindowContent(obj):
        try:
            return (
                obj.getRole() == pyatspi.ROLE_LAYERED_PANE
                and not obj.name
                and obj.parent is not None
                and obj.parent.getRole() == pyatspi.ROLE_FRAME
            )
        except Exception:
            return False

    def onFocus(self, event):
        if self._isWindowContent(event.source):
            return
        super().onFocus(event)

    def onShowingChanged(self, event):
        """The app's notices (a zoom level, a copied link, a download, a
        page's live region) are said after what is being said, in their
        own words, as a browser says a page's polite live region; Orca
        would cut in with them and their role."""
        source = event.source
        try:
            notice = (
                event.detail1
                and source.getRole() == pyatspi.ROLE_NOTIFICATION
                and not self.utilities.inDocumentContent(source)
            )
            words = source.name if notice else ""
        except Exception:
            words = ""
        if not words:
            super().onShowingChanged(event)
            return
        speech.speak(words, None, False)
        self.displayBrailleMessage(words, flashTime=settings_manager.getManager().getSetting("brailleFlashTime"))
        notification_messages.saveMessage(words)

    def getUtilities(self):
        return Utilities(self)

    def getSpeechGenerator(self):
        return SpeechGenerator(self)

    def getFormatting(self):
        return Formatting(self)

    def getStructuralNavigation(self):
        types = self.getEnabledStructuralNavigationTypes()
        enable = settings_manager.getManager().getSetting("structuralNavigationEnabled")
        return StructuralNavigation(self, types, enable)
