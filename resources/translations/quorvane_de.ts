<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutView</name>
    <message>
        <source>Application icon</source>
        <translation>Anwendungssymbol</translation>
    </message>
    <message>
        <source>Qt and C++</source>
        <translation>Qt und C++</translation>
    </message>
    <message>
        <source>Visit website</source>
        <translation>Website besuchen</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Built with Qt and C++</source>
        <translation>Erstellt mit Qt und C++</translation>
    </message>
</context>
<context>
    <name>AboutWindow</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>AutostartEntry</name>
    <message>
        <source>Could not create the folder %1: %2</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Update available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Regular apps only</source>
        <translation>Nur normale Apps</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Prozess</translation>
    </message>
    <message>
        <source>Time active</source>
        <translation>Aktive Zeit</translation>
    </message>
    <message>
        <source>Click an app to show it in the file manager. Right-click for more options.</source>
        <translation>Klicken Sie auf eine App, um sie in der Dateiverwaltung zu zeigen. Rechtsklick für weitere Optionen.</translation>
    </message>
    <message>
        <source>Nothing Here Yet</source>
        <translation>Noch nichts da</translation>
    </message>
    <message>
        <source>Apps appear here as you switch to them.</source>
        <translation>Apps erscheinen hier, sobald Sie zu ihnen wechseln.</translation>
    </message>
    <message numerus="yes">
        <source>%n processes, latest on top</source>
        <translation>
            <numerusform>%n Prozess, neuester oben</numerusform>
            <numerusform>%n Prozesse, neueste oben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DBusMenuExporter</name>
    <message>
        <source>Show History</source>
        <translation>Verlauf anzeigen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
</context>
<context>
    <name>DesktopLauncher</name>
    <message>
        <source>“%1” is not an installed application.</source>
        <translation>„%1“ ist keine installierte Anwendung.</translation>
    </message>
    <message>
        <source>No installed application has the ID “%1”.</source>
        <translation>Keine installierte Anwendung hat die ID „%1“.</translation>
    </message>
    <message>
        <source>The desktop entry of “%1” can no longer be read.</source>
        <translation>Der Desktop-Eintrag von „%1“ kann nicht mehr gelesen werden.</translation>
    </message>
</context>
<context>
    <name>DonationView</name>
    <message>
        <source>Donation</source>
        <translation>Spende</translation>
    </message>
    <message>
        <source> offers all functionality for free. If you&apos;d like to support its development, you can buy me a coffee or make a small donation. No pressure, just gratitude!</source>
        <translation> bietet alle Funktionen kostenlos. Wenn Sie die Entwicklung unterstützen möchten, können Sie mir einen Kaffee ausgeben oder eine kleine Spende machen. Kein Druck, nur Dankbarkeit!</translation>
    </message>
    <message>
        <source>Buy Me a Coffee</source>
        <translation>Buy Me a Coffee</translation>
    </message>
    <message>
        <source>Donate via PayPal</source>
        <translation>Über PayPal spenden</translation>
    </message>
</context>
<context>
    <name>ExcludedSettingsView</name>
    <message>
        <source>Excluded Processes</source>
        <translation>Ausgeschlossene Prozesse</translation>
    </message>
    <message>
        <source>No processes are excluded. Right-click a process in the panel to remove it from monitoring.</source>
        <translation>Es sind keine Prozesse ausgeschlossen. Klicken Sie im Panel mit der rechten Maustaste auf einen Prozess, um ihn von der Überwachung auszunehmen.</translation>
    </message>
    <message>
        <source>Re-enable</source>
        <translation>Wieder aufnehmen</translation>
    </message>
    <message>
        <source>Re-enable %1</source>
        <translation>%1 wieder aufnehmen</translation>
    </message>
    <message>
        <source>Exclusion key of %1</source>
        <translation>Ausschlussschlüssel von %1</translation>
    </message>
</context>
<context>
    <name>ExportFailureNotice</name>
    <message>
        <source>Export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The history could not be exported to “%1”: %2</source>
        <translation>Der Verlauf konnte nicht nach „%1“ exportiert werden: %2</translation>
    </message>
</context>
<context>
    <name>ExportSaveDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
</context>
<context>
    <name>ExtensionMissingNotice</name>
    <message>
        <source>%1 sees only X11 applications on GNOME</source>
        <translation>%1 sieht unter GNOME nur X11-Anwendungen</translation>
    </message>
    <message>
        <source>GNOME Shell shows the windows of Wayland applications only to its extensions. Enable the %1 extension with &quot;%2&quot;, then log out and back in.</source>
        <translation>GNOME Shell zeigt die Fenster von Wayland-Anwendungen nur ihren Erweiterungen. Aktivieren Sie die Erweiterung von %1 mit „%2“ und melden Sie sich danach ab und wieder an.</translation>
    </message>
</context>
<context>
    <name>GenericSettingsView</name>
    <message>
        <source>Tray</source>
        <translation>Infobereich</translation>
    </message>
    <message>
        <source>Icon preview</source>
        <translation>Symbolvorschau</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Show app name</source>
        <translation>App-Namen anzeigen</translation>
    </message>
    <message>
        <source>Right-click the tray icon to see the name of the app in front.</source>
        <translation>Ein Rechtsklick auf das Symbol im Infobereich zeigt den Namen der App im Vordergrund.</translation>
    </message>
    <message>
        <source>Frame around icon</source>
        <translation>Rahmen um das Symbol</translation>
    </message>
    <message>
        <source>Tells the tray icon apart from the app&apos;s own icon.</source>
        <translation>Unterscheidet das Symbol im Infobereich vom Symbol der App selbst.</translation>
    </message>
    <message>
        <source>Narrower</source>
        <translation>Schmaler</translation>
    </message>
    <message>
        <source>Text width</source>
        <translation>Textbreite</translation>
    </message>
    <message>
        <source>Wider</source>
        <translation>Breiter</translation>
    </message>
    <message>
        <source>Startup and Quit</source>
        <translation>Start und Beenden</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Warn before quit</source>
        <translation>Vor dem Beenden warnen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Show Introduction</source>
        <translation>Einführung anzeigen</translation>
    </message>
    <message>
        <source>New to %1?</source>
        <translation>Neu bei %1?</translation>
    </message>
</context>
<context>
    <name>HistoryExporter</name>
    <message>
        <source>Export History</source>
        <translation>Verlauf exportieren</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>%1 (stopped)</source>
        <translation>%1 (beendet)</translation>
    </message>
    <message>
        <source>Click to show in the file manager. Right-click for more options.</source>
        <translation>Klicken, um sie in der Dateiverwaltung zu zeigen. Rechtsklick für weitere Optionen.</translation>
    </message>
    <message>
        <source>%1, active %2</source>
        <translation>%1, aktiv seit %2</translation>
    </message>
</context>
<context>
    <name>HistoryListView</name>
    <message>
        <source>Activation history</source>
        <translation>Aktivierungsverlauf</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Remove from monitoring</source>
        <translation>Von der Überwachung ausnehmen</translation>
    </message>
</context>
<context>
    <name>IntroductionPageView</name>
    <message>
        <source>Launch at Login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Start Quorvane when you log in, so the history covers your whole day.</source>
        <translation>Starten Sie Quorvane bei der Anmeldung, damit der Verlauf Ihren ganzen Tag umfasst.</translation>
    </message>
    <message>
        <source>Quorvane starts when you log in</source>
        <translation>Quorvane startet bei der Anmeldung</translation>
    </message>
    <message>
        <source>Turn On</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>You can change this later in Settings ▸ General.</source>
        <translation>Sie können das später unter Einstellungen ▸ Allgemein ändern.</translation>
    </message>
</context>
<context>
    <name>IntroductionView</name>
    <message>
        <source>Welcome to %1</source>
        <translation>Willkommen bei %1</translation>
    </message>
    <message>
        <source>Filter and Find</source>
        <translation>Filtern und finden</translation>
    </message>
    <message>
        <source>Make It Yours</source>
        <translation>Ganz nach Ihrem Geschmack</translation>
    </message>
    <message>
        <source>Set It Up</source>
        <translation>Einrichten</translation>
    </message>
    <message>
        <source>See which apps you used, and for how long.</source>
        <translation>Sehen Sie, welche Apps Sie benutzt haben, und wie lange.</translation>
    </message>
    <message>
        <source>Narrow the history down to what you&apos;re looking for.</source>
        <translation>Grenzen Sie den Verlauf auf das ein, was Sie suchen.</translation>
    </message>
    <message>
        <source>Adjust the panel and the tray to your taste.</source>
        <translation>Passen Sie Panel und Infobereich Ihrem Geschmack an.</translation>
    </message>
    <message>
        <source>One optional choice to get the most out of it.</source>
        <translation>Eine freiwillige Einstellung, um das Beste herauszuholen.</translation>
    </message>
    <message>
        <source>Lives in the Tray</source>
        <translation>Wohnt im Infobereich</translation>
    </message>
    <message>
        <source>Quorvane has no taskbar entry. The tray shows the icon and name of the app you&apos;re using; click it to open the history.</source>
        <translation>Quorvane hat keinen Eintrag in der Taskleiste. Der Infobereich zeigt Symbol und Namen der App, die Sie gerade benutzen; ein Klick darauf öffnet den Verlauf.</translation>
    </message>
    <message>
        <source>Activation History</source>
        <translation>Aktivierungsverlauf</translation>
    </message>
    <message>
        <source>Every app you switch to is listed, newest on top, with how long it has been active.</source>
        <translation>Jede App, zu der Sie wechseln, steht in der Liste, die neueste oben, mit der Zeit, die sie schon aktiv ist.</translation>
    </message>
    <message>
        <source>Read This Again</source>
        <translation>Noch einmal lesen</translation>
    </message>
    <message>
        <source>Show Introduction in the panel&apos;s menu (the ☰ button) brings this tour back whenever you like.</source>
        <translation>„Einführung anzeigen“ im Menü des Panels (die Schaltfläche ☰) holt diese Tour jederzeit zurück.</translation>
    </message>
    <message>
        <source>All, Running or Stopped</source>
        <translation>All, Running oder Stopped</translation>
    </message>
    <message>
        <source>Show every app you used, only the ones still running, or only the ones that have quit.</source>
        <translation>Zeigen Sie jede benutzte App, nur die noch laufenden oder nur die beendeten.</translation>
    </message>
    <message>
        <source>Regular Apps Only</source>
        <translation>Nur normale Apps</translation>
    </message>
    <message>
        <source>Hide background helpers and agents to keep the list to the apps you actually see.</source>
        <translation>Blenden Sie Hintergrundhelfer und Agenten aus, damit die Liste nur die Apps zeigt, die Sie wirklich sehen.</translation>
    </message>
    <message>
        <source>Find the App on Disk</source>
        <translation>Die App auf dem Datenträger finden</translation>
    </message>
    <message>
        <source>Click a process to show it in the file manager.</source>
        <translation>Klicken Sie auf einen Prozess, um ihn in der Dateiverwaltung zu zeigen.</translation>
    </message>
    <message>
        <source>Leave Apps Out</source>
        <translation>Apps auslassen</translation>
    </message>
    <message>
        <source>Right-click a process and choose Remove from monitoring. Settings ▸ Excluded brings it back.</source>
        <translation>Klicken Sie mit der rechten Maustaste auf einen Prozess und wählen Sie „Von der Überwachung ausnehmen“. Einstellungen ▸ Ausgeschlossen holt ihn zurück.</translation>
    </message>
    <message>
        <source>Panel Size</source>
        <translation>Panelgröße</translation>
    </message>
    <message>
        <source>Small, Medium or Big, from Panel Size in the panel&apos;s menu.</source>
        <translation>Small, Medium oder Big, unter „Panelgröße“ im Menü des Panels.</translation>
    </message>
    <message>
        <source>Tray Look</source>
        <translation>Aussehen im Infobereich</translation>
    </message>
    <message>
        <source>Settings ▸ General shows the tray icon in color, grayscale or black and white, and sets how much of the name fits, or hides the name for just the icon in a frame.</source>
        <translation>Einstellungen ▸ Allgemein zeigt das Symbol im Infobereich in Farbe, Graustufen oder Schwarzweiß und legt fest, wie viel vom Namen Platz hat, oder blendet den Namen aus, sodass nur das Symbol im Rahmen bleibt.</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Save the history as JSON, CSV, XML or plain text with Export History in the panel&apos;s menu.</source>
        <translation>Speichern Sie den Verlauf als JSON, CSV, XML oder reinen Text mit „Verlauf exportieren“ im Menü des Panels.</translation>
    </message>
    <message>
        <source>Quit With Care</source>
        <translation>Mit Bedacht beenden</translation>
    </message>
    <message>
        <source>Turn on Warn before quit in Settings ▸ General so Ctrl+Q doesn&apos;t end your history by accident.</source>
        <translation>Schalten Sie „Vor dem Beenden warnen“ unter Einstellungen ▸ Allgemein ein, damit Strg+Q Ihren Verlauf nicht aus Versehen beendet.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation>Los geht’s</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>IntroductionWindowController</name>
    <message>
        <source>Welcome to %1</source>
        <translation>Willkommen bei %1</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>One moment...</source>
        <translation>Einen Moment …</translation>
    </message>
</context>
<context>
    <name>PanelMenu</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Panel Size</source>
        <translation>Panelgröße</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>Verlauf exportieren</translation>
    </message>
    <message>
        <source>Show Introduction</source>
        <translation>Einführung anzeigen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
</context>
<context>
    <name>ProcessRow</name>
    <message>
        <source>Restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Update checks come in a later version.</source>
        <translation>Die Suche nach Updates kommt mit einer späteren Version.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Möchten Sie wirklich beenden?</translation>
    </message>
    <message>
        <source> will terminate immediately.</source>
        <translation> wird sofort beendet.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsTab</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Excluded</source>
        <translation>Ausgeschlossen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Donation</source>
        <translation>Spende</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>StandardUserDriver</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>Sie sind auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>%1 %2 is the newest version available.</source>
        <translation>%1 %2 ist die neueste verfügbare Version.</translation>
    </message>
    <message>
        <source>Downloading the update…</source>
        <translation>Das Update wird geladen …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The update has been downloaded</source>
        <translation>Das Update wurde geladen</translation>
    </message>
    <message>
        <source>It was saved as “%1” in %2, and its signature was checked. Nothing has been installed: install it when it suits you.</source>
        <translation>Es wurde als „%1“ in %2 gespeichert und seine Signatur geprüft. Installiert wurde nichts: Installieren Sie es, wann es Ihnen passt.</translation>
    </message>
    <message>
        <source>The update did not succeed</source>
        <translation>Das Update ist fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>StatusItemMenu</name>
    <message>
        <source>One moment...</source>
        <translation>Einen Moment …</translation>
    </message>
</context>
<context>
    <name>TrayPresence</name>
    <message>
        <source>%1 has no tray to show in</source>
        <translation>%1 findet keinen Infobereich</translation>
    </message>
    <message>
        <source>%1 keeps running. Enable a StatusNotifierItem (AppIndicator) host or a system tray applet in your panel to see its icon; starting %1 again opens its panel.</source>
        <translation>%1 läuft weiter. Aktivieren Sie in Ihrer Leiste einen StatusNotifierItem-Host (AppIndicator) oder ein Infobereich-Applet, um sein Symbol zu sehen; ein erneuter Start von %1 öffnet sein Panel.</translation>
    </message>
</context>
<context>
    <name>UpdateAvailableDialog</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Version %1 is available</source>
        <translation>Version %1 ist verfügbar</translation>
    </message>
    <message>
        <source>You have %1 %2. Would you like to download the new version? It is saved in your download folder; nothing is installed by itself.</source>
        <translation>Sie haben %1 %2. Möchten Sie die neue Version laden? Sie wird in Ihrem Download-Ordner gespeichert; nichts wird von selbst installiert.</translation>
    </message>
    <message>
        <source>Release notes:</source>
        <translation>Versionshinweise:</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Laden</translation>
    </message>
</context>
<context>
    <name>UpdateError</name>
    <message>
        <source>The update address does not use a secure connection, so it was not contacted.</source>
        <translation>Die Update-Adresse verwendet keine sichere Verbindung und wurde deshalb nicht kontaktiert.</translation>
    </message>
    <message>
        <source>The update server tried to switch to an insecure connection, so the transfer was stopped.</source>
        <translation>Der Update-Server wollte zu einer unsicheren Verbindung wechseln, deshalb wurde die Übertragung abgebrochen.</translation>
    </message>
    <message>
        <source>The update server&apos;s identity could not be verified, so the connection was refused.</source>
        <translation>Die Identität des Update-Servers ließ sich nicht bestätigen, deshalb wurde die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <source>The update server could not be reached. Check your network connection and try again.</source>
        <translation>Der Update-Server ist nicht erreichbar. Prüfen Sie Ihre Netzwerkverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The update server stopped answering. Try again later.</source>
        <translation>Der Update-Server antwortet nicht mehr. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The update server could not provide the update information right now. Try again later.</source>
        <translation>Der Update-Server kann die Update-Informationen gerade nicht liefern. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>The update information is far larger than expected and was not read.</source>
        <translation>Die Update-Informationen sind weit größer als erwartet und wurden nicht gelesen.</translation>
    </message>
    <message>
        <source>The update information could not be read.</source>
        <translation>Die Update-Informationen konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The downloaded update is not the size it was announced with, so it was deleted.</source>
        <translation>Das geladene Update hat nicht die angekündigte Größe und wurde deshalb gelöscht.</translation>
    </message>
    <message>
        <source>The downloaded update does not carry a valid signature from its developers, so it was deleted.</source>
        <translation>Das geladene Update trägt keine gültige Signatur seiner Entwickler und wurde deshalb gelöscht.</translation>
    </message>
    <message>
        <source>This build cannot verify downloaded updates, so it does not download them. Get the new version from the project&apos;s website.</source>
        <translation>Dieser Build kann geladene Updates nicht prüfen und lädt sie deshalb nicht. Holen Sie die neue Version von der Website des Projekts.</translation>
    </message>
    <message>
        <source>The update could not be saved in your download folder.</source>
        <translation>Das Update konnte nicht in Ihrem Download-Ordner gespeichert werden.</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Das Laden wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>UpdateView</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Automatically download updates</source>
        <translation>Updates automatisch laden</translation>
    </message>
    <message>
        <source>Check interval</source>
        <translation>Prüfintervall</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <source>Update checks are off in this build.</source>
        <translation>Die Suche nach Updates ist in diesem Build ausgeschaltet.</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Suche nach Updates …</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>Stündlich</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Monatlich</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>%1 %2 has been downloaded</source>
        <translation>%1 %2 wurde geladen</translation>
    </message>
    <message>
        <source>It is in your download folder as %1, with its signature checked. Install it when it suits you.</source>
        <translation>Es liegt als %1 in Ihrem Download-Ordner, seine Signatur ist geprüft. Installieren Sie es, wann es Ihnen passt.</translation>
    </message>
    <message>
        <source>%1 %2 is available</source>
        <translation>%1 %2 ist verfügbar</translation>
    </message>
    <message>
        <source>Open the %1 panel and choose Update available to get it.</source>
        <translation>Öffnen Sie das Panel von %1 und wählen Sie „Update verfügbar“, um es zu laden.</translation>
    </message>
</context>
</TS>
