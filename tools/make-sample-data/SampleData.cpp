/*
 * Builds the whole sample data set as an ordered list of volumes and writes it out. Each volume is
 * a named list of files, and each file carries a maker that produces its bytes only when called.
 * The language sheets, the sound mix and the volume list are each built once into function-local
 * statics. buildVolumes() gathers the boot, front-end, intro, ending, tally and island-select
 * files here, and pulls in the other makers' run-wide files and their room, enemy, works, puzzle,
 * arena and village volumes. writeSampleData() walks that list in order, runs every maker, packs
 * each volume into the target directory and ends with a plain-text listing.
 */
#include "tools/make-sample-data/SampleData.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Format.h"
#include "tools/datakit/TextSheetWriter.h"
#include "tools/datakit/VolumeWriter.h"
#include "tools/make-sample-data/ConversationArt.h"
#include "tools/make-sample-data/EndingArt.h"
#include "tools/make-sample-data/AmbientArt.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/Island.h"
#include "tools/make-sample-data/DeathArt.h"
#include "tools/make-sample-data/EffectArt.h"
#include "tools/make-sample-data/EnemyArt.h"
#include "tools/make-sample-data/HeroineArt.h"
#include "tools/make-sample-data/HudArt.h"
#include "tools/make-sample-data/HeroineData.h"
#include "tools/make-sample-data/IntroPictures.h"
#include "tools/make-sample-data/InventoryText.h"
#include "tools/make-sample-data/IslandPictures.h"
#include "tools/make-sample-data/OptionsPictures.h"
#include "tools/make-sample-data/PickupArt.h"
#include "tools/make-sample-data/Pictures.h"
#include "tools/make-sample-data/ProjectileArt.h"
#include "tools/make-sample-data/Sounds.h"
#include "tools/make-sample-data/Terrain.h"
#include "tools/make-sample-data/VillageRooms.h"
#include "tools/make-sample-data/WorksRooms.h"
#include "tools/make-sample-data/PuzzleRooms.h"

#include <filesystem>
#include <fstream>

namespace sample_data
{
namespace
{

// ---------------------------------------------------------------------------
// Text sheets, in the order English, French, Spanish, German, Italian.

const std::vector<TextEntry> kGameText = {
    // Message box buttons.
    {"ok", {"OK", "OK", "Aceptar", "OK", "OK"}},
    {"cancel", {"Cancel", "Annuler", "Cancelar", "Abbrechen", "Annulla"}},
    {"yes", {"Yes", "Oui", "Sí", "Ja", "Sì"}},
    {"no", {"No", "Non", "No", "Nein", "No"}},
    // The gems a character gives: "<MoneyCollect_Text> 100 <Monies_Text>!".
    {"MoneyCollect_Text", {"You got", "Tu reçois", "Recibes", "Du bekommst", "Ricevi"}},
    {"Monies_Text", {"gems", "gemmes", "gemas", "Edelsteine", "gemme"}},
    // Pause menu.
    {"pause_paused", {"Paused", "Pause", "Pausa", "Pause", "Pausa"}},
    {"pause_continue", {"Continue", "Continuer", "Continuar", "Weiter", "Continua"}},
    {"options", {"Options", "Options", "Opciones", "Optionen", "Opzioni"}},
    // New-game question.
    {"NGPlusNo",
     {"Start a new adventure", "Nouvelle aventure", "Nueva aventura", "Neues Abenteuer", "Nuova avventura"}},
    {"NGPlusYes", {"New Game Plus", "Nouvelle partie +", "Nueva partida +", "Neues Spiel +", "Nuova partita +"}},
    // Coloured menu buttons.
    {"apply_button", {"Apply", "Appliquer", "Aplicar", "Übernehmen", "Applica"}},
    {"configure_button", {"Configure", "Configurer", "Configurar", "Einstellen", "Configura"}},
    {"copy_button", {"Copy", "Copier", "Copiar", "Kopieren", "Copia"}},
    {"erase_button", {"Erase", "Effacer", "Borrar", "Löschen", "Cancella"}},
    {"options_button", {"Options", "Options", "Opciones", "Optionen", "Opzioni"}},
    {"reset_button", {"Reset", "Réinitialiser", "Restablecer", "Zurücksetzen", "Ripristina"}},
    // Credits headings and the last line of the roll.
    {"credits_sample", {"Sample data", "Données d’exemple", "Datos de ejemplo", "Beispieldaten", "Dati di esempio"}},
    {"credits_engine", {"Engine", "Moteur", "Motor", "Engine", "Motore"}},
    {"credits_music", {"Music and sound", "Musique et sons", "Música y sonido", "Musik und Klang", "Musica e suoni"}},
    {"credits_thanks",
     {"Thank you for playing!", "Merci d’avoir joué !", "¡Gracias por jugar!", "Danke fürs Spielen!",
      "Grazie per aver giocato!"}},
    // Tally screen.
    {"tallyScreen_HeadLine",
     {"<1>The journey is over<0>", "<1>Le voyage est terminé<0>", "<1>El viaje ha terminado<0>",
      "<1>Die Reise ist zu Ende<0>", "<1>Il viaggio è finito<0>"}},
    {"tallyScreen_Hearts",
     {"Heart squids found", "Calmars-cœurs trouvés", "Calamares corazón hallados", "Herzkalmare gefunden",
      "Calamari cuore trovati"}},
    {"tallyScreen_Magic",
     {"Cursed bats defeated", "Chauves-souris maudites vaincues", "Murciélagos malditos vencidos",
      "Verfluchte Fledermäuse besiegt", "Pipistrelli maledetti sconfitti"}},
    {"tallyScreen_Time", {"Play time", "Temps de jeu", "Tiempo de juego", "Spielzeit", "Tempo di gioco"}},
    // Unlock screens.
    {"UnlockScreen_Items",
     {"You found everything! A new file picture is yours.", "Vous avez tout trouvé ! Nouvelle image de partie.",
      "¡Lo encontraste todo! Nueva imagen de partida.", "Alles gefunden! Ein neues Spielstandbild.",
      "Hai trovato tutto! Nuova immagine di partita."}},
    {"UnlockScreen_Time",
     {"Done in under two hours! A new file picture is yours.", "Fini en moins de deux heures ! Nouvelle image.",
      "¡En menos de dos horas! Nueva imagen de partida.", "Unter zwei Stunden! Ein neues Spielstandbild.",
      "In meno di due ore! Nuova immagine di partita."}},
    {"UnlockScreen_Master",
     {"Everything, and fast! A new file picture is yours.", "Tout, et vite ! Nouvelle image de partie.",
      "¡Todo y rápido! Nueva imagen de partida.", "Alles, und schnell! Ein neues Spielstandbild.",
      "Tutto, e in fretta! Nuova immagine di partita."}},
    {"UnlockScreen_GamePlus",
     {"New Game Plus is open: start anew with your gear.", "Nouvelle partie + : recommencez équipée.",
      "Nueva partida +: empieza de nuevo con tu equipo.", "Neues Spiel +: neu starten mit Ausrüstung.",
      "Nuova partita +: ricomincia con il tuo equipaggiamento."}},
    {"UnlockScreen_GameClear",
     {"You cleared the game! A new file picture is yours.", "Jeu terminé ! Nouvelle image de partie.",
      "¡Juego terminado! Nueva imagen de partida.", "Spiel geschafft! Ein neues Spielstandbild.",
      "Gioco finito! Nuova immagine di partita."}},
    // New Game Plus question before a new file's intro.
    {"Activate_NewGamePlus",
     {"Play in New Game Plus?", "Jouer en Nouvelle partie + ?", "¿Jugar en Nueva partida +?",
      "Im Neuen Spiel + spielen?", "Giocare in Nuova partita +?"}},
    // Options and key binding menus.
    {"slider_musicvolume", {"Music", "Musique", "Música", "Musik", "Musica"}},
    {"slider_sfxvolume", {"Sound effects", "Effets sonores", "Efectos de sonido", "Effekte", "Effetti sonori"}},
    {"unapplied_options_warning",
     {"Leave without applying your changes?", "Quitter sans appliquer les changements ?",
      "¿Salir sin aplicar los cambios?", "Ohne Übernehmen der Änderungen verlassen?",
      "Uscire senza applicare le modifiche?"}},
    {"configure", {"Keyboard controls", "Commandes clavier", "Teclado", "Tastatursteuerung",
                   "Comandi da tastiera"}},
    {"reset_controls_confirm",
     {"Restore the default keys?", "Rétablir les touches par défaut ?", "¿Restablecer las teclas por defecto?",
      "Standardtasten wiederherstellen?", "Ripristinare i tasti predefiniti?"}},
    {"unbound_controls_error",
     {"Every action needs a key before the controls can be applied.",
      "Chaque action doit avoir une touche avant d’appliquer les commandes.",
      "Cada acción necesita una tecla antes de aplicar los controles.",
      "Jede Aktion braucht eine Taste, bevor die Steuerung übernommen wird.",
      "Ogni azione deve avere un tasto prima di applicare i comandi."}},
    {"control_movement", {"Move", "Déplacement", "Moverse", "Bewegen", "Movimento"}},
    {"control_shoot", {"Shoot", "Tirer", "Disparar", "Schießen", "Spara"}},
    {"control_jump", {"Jump", "Sauter", "Saltar", "Springen", "Salta"}},
    {"control_attack", {"Attack", "Attaquer", "Atacar", "Angreifen", "Attacca"}},
    {"control_scimitar", {"Scimitar", "Cimeterre", "Cimitarra", "Krummsäbel", "Scimitarra"}},
    {"control_lamp", {"Lamp", "Lampe", "Lámpara", "Lampe", "Lampada"}},
    {"control_hat", {"Hat", "Chapeau", "Sombrero", "Hut", "Cappello"}},
    {"control_submenu", {"Items", "Objets", "Objetos", "Gegenstände", "Oggetti"}},
    {"control_pause", {"Pause", "Pause", "Pausa", "Pause", "Pausa"}},
    {"control_up", {"Up", "Haut", "Arriba", "Hoch", "Su"}},
    {"control_down", {"Down", "Bas", "Abajo", "Runter", "Giù"}},
    {"control_left", {"Left", "Gauche", "Izquierda", "Links", "Sinistra"}},
    {"control_right", {"Right", "Droite", "Derecha", "Rechts", "Destra"}},
    {"control_page_left", {"Page left", "Page gauche", "Página izquierda", "Seite links", "Pagina a sinistra"}},
    {"control_page_right", {"Page right", "Page droite", "Página derecha", "Seite rechts", "Pagina a destra"}},
    {"control_cancel", {"Cancel", "Annuler", "Cancelar", "Abbrechen", "Annulla"}},
};

// The rows of "pc.text": the messages shown while save data is loaded, written or deleted, or
// found broken. Each row keeps the same five-language order as kGameText. A "\n" inside a string
// stays a newline character in the sheet.
const std::vector<TextEntry> kPcText = {
    {"save_init",
     {"Loading save data…", "Chargement de la sauvegarde…", "Cargando datos guardados…", "Spielstand wird geladen …",
      "Caricamento dei salvataggi…"}},
    {"save_write",
     {"Saving… Please do not close the game.", "Sauvegarde… Ne fermez pas le jeu.", "Guardando… No cierres el juego.",
      "Speichern … Bitte das Spiel nicht beenden.", "Salvataggio… Non chiudere il gioco."}},
    {"save_delete",
     {"Deleting save data…", "Suppression de la sauvegarde…", "Borrando datos guardados…",
      "Spielstand wird gelöscht …", "Eliminazione del salvataggio…"}},
    {"save_fatal",
     {"The save storage cannot be reached.\nPlease restart the game.",
      "Impossible d’accéder aux sauvegardes.\nVeuillez relancer le jeu.",
      "No se puede acceder a las partidas guardadas.\nReinicia el juego.",
      "Der Speicherort ist nicht erreichbar.\nBitte starte das Spiel neu.",
      "Impossibile accedere ai salvataggi.\nRiavvia il gioco."}},
    {"save_corrupt",
     {"The save data is damaged and will be replaced.", "La sauvegarde est endommagée et sera remplacée.",
      "Los datos guardados están dañados y se reemplazarán.", "Der Spielstand ist beschädigt und wird ersetzt.",
      "Il salvataggio è danneggiato e verrà sostituito."}},
};

// The rows of "Desktop.text": the window title, the leave and back-to-title prompts, and the
// screen-mode and key-binding labels. The title row repeats one name in all five columns, so every
// language still gets its own entry.
const std::vector<TextEntry> kDesktopText = {
    {"window_title", {"Tavessa Moorn", "Tavessa Moorn", "Tavessa Moorn", "Tavessa Moorn", "Tavessa Moorn"}},
    {"exit_game_confirm",
     {"Leave the game?", "Quitter le jeu ?", "¿Salir del juego?", "Spiel beenden?", "Uscire dal gioco?"}},
    {"exit_game_confirm_lose_progress",
     {"Leave the game?\nProgress since your last save will be lost.",
      "Quitter le jeu ?\nLa progression depuis la dernière sauvegarde sera perdue.",
      "¿Salir del juego?\nSe perderá el progreso desde el último guardado.",
      "Spiel beenden?\nDer Fortschritt seit dem letzten Speichern geht verloren.",
      "Uscire dal gioco?\nI progressi dall’ultimo salvataggio andranno persi."}},
    {"pause_main_menu", {"Title screen", "Écran titre", "Menú principal", "Zum Titel", "Menu iniziale"}},
    {"exit_game", {"Leave the game", "Quitter le jeu", "Salir del juego", "Spiel beenden", "Esci dal gioco"}},
    {"quit_to_main_menu_confirm",
     {"Return to the title screen?\nProgress since your last save will be lost.",
      "Revenir à l’écran titre ?\nLa progression depuis la dernière sauvegarde sera perdue.",
      "¿Volver al menú principal?\nSe perderá el progreso desde el último guardado.",
      "Zurück zum Titelbildschirm?\nDer Fortschritt seit dem letzten Speichern geht verloren.",
      "Tornare al menu iniziale?\nI progressi dall’ultimo salvataggio andranno persi."}},
    {"exit_game_button", {"Exit", "Quitter", "Salir", "Beenden", "Esci"}},
    // Options and key binding menus.
    {"screen_mode", {"Screen mode", "Mode d’affichage", "Modo de pantalla", "Anzeigemodus", "Modalità schermo"}},
    {"resolution", {"Resolution", "Résolution", "Resolución", "Auflösung", "Risoluzione"}},
    {"screen_mode_windowed", {"Windowed", "Fenêtré", "Ventana", "Fenster", "Finestra"}},
    {"screen_mode_fullscreen", {"Full screen", "Plein écran", "Pantalla completa", "Vollbild", "Schermo intero"}},
    {"bind_key_listen", {"Press a key", "Appuyez sur une touche", "Pulsa una tecla", "Taste drücken", "Premi un tasto"}},
    {"no_binding", {"None", "Aucune", "Ninguna", "Keine", "Nessuno"}},
};

// The fixed rows of "SaveInfo.text": game over, file select, copy and erase prompts.
// saveInfoRows() copies these first and then appends one row for each save point in kSavePoints.
const std::vector<TextEntry> kSaveInfoText = {
    {"kGameOverPrompt",
     {"Game over. Try again?", "Partie terminée. Réessayer ?", "Fin de la partida. ¿Reintentar?",
      "Spiel vorbei. Noch einmal?", "Partita finita. Riprovare?"}},
    {"kGameOverTryAgain", {"Try again", "Réessayer", "Reintentar", "Nochmal", "Riprova"}},
    {"kGameOverQuit", {"Quit", "Quitter", "Salir", "Aufhören", "Esci"}},
    {"kEmptySaveFile", {"New file", "Nouvelle partie", "Nueva partida", "Neuer Spielstand", "Nuova partita"}},
    {"kFileSelect",
     {"Choose a file.", "Choisissez une partie.", "Elige una partida.", "Wähle einen Spielstand.",
      "Scegli una partita."}},
    {"kEraseBanner",
     {"Choose a file to erase.", "Choisissez une partie à effacer.", "Elige una partida para borrar.",
      "Wähle einen Spielstand zum Löschen.", "Scegli una partita da cancellare."}},
    {"kCopyFromBanner",
     {"Choose a file to copy.", "Choisissez la partie à copier.", "Elige la partida que quieres copiar.",
      "Wähle den Spielstand, der kopiert wird.", "Scegli la partita da copiare."}},
    {"kCopyToBanner",
     {"Choose an empty slot for the copy.", "Choisissez un emplacement libre.", "Elige un espacio libre para la copia.",
      "Wähle einen freien Platz für die Kopie.", "Scegli uno spazio libero per la copia."}},
    {"kErasePrompt",
     {"Erase this file? It cannot be undone.", "Effacer cette partie ? C’est définitif.",
      "¿Borrar esta partida? No se puede deshacer.", "Diesen Spielstand löschen? Das ist endgültig.",
      "Cancellare questa partita? Non si può annullare."}},
    {"kEraseYes", {"Erase", "Effacer", "Borrar", "Löschen", "Cancella"}},
    {"kEraseNo", {"Keep", "Garder", "Conservar", "Behalten", "Tieni"}},
};

// The intro's captions, in the markup of the caption line ("<1>" marks a name,
// "<0>" ends it). Captions 0 and 7 fit in 63 bytes, the others in 127.
const std::vector<TextEntry> kConversationText = {
    {"IntroSequence0",
     {"Long ago, a storm rose over the <1>Orvelle Sea<0>.",
      "Jadis, une tempête se leva sur la <1>mer d’Orvelle<0>.",
      "Hace mucho, una tormenta cubrió el <1>mar de Orvelle<0>.",
      "Einst erhob sich ein Sturm über dem <1>Meer von Orvelle<0>.",
      "Tempo fa, una tempesta si alzò sul <1>mare di Orvelle<0>."}},
    {"IntroSequence1",
     {"Ships that sailed into it never came home, and the islands fell silent.",
      "Les navires qui y entraient ne revenaient jamais, et les îles se turent.",
      "Los barcos que entraban en ella nunca volvían, y las islas callaron.",
      "Schiffe, die hineinsegelten, kehrten nie zurück, und die Inseln verstummten.",
      "Le navi che vi entravano non tornavano mai, e le isole tacquero."}},
    {"IntroSequence2",
     {"Deep inside the storm, the <1>Gloamlord<0> waited and grew strong.",
      "Au fond de la tempête, le <1>Gloamlord<0> attendait et devenait plus fort.",
      "En el corazón de la tormenta, el <1>Gloamlord<0> esperaba y crecía.",
      "Tief im Sturm wartete der <1>Gloamlord<0> und wurde immer stärker.",
      "Nel cuore della tempesta, il <1>Gloamlord<0> attendeva e cresceva."}},
    {"IntroSequence3",
     {"Seasons passed. The sailors of Wharrowtown stopped looking to the sea.",
      "Les saisons passèrent. Les marins de Wharrowtown ne regardaient plus la mer.",
      "Pasaron las estaciones. Los marineros de Wharrowtown dejaron de mirar al mar.",
      "Jahre vergingen. Die Seeleute von Wharrowtown blickten nicht mehr aufs Meer.",
      "Passarono le stagioni. I marinai di Wharrowtown smisero di guardare il mare."}},
    {"IntroSequence4",
     {"Then one dawn, a lone ship came out of the clouds.",
      "Puis, un matin, un navire seul sortit des nuages.",
      "Hasta que un amanecer, un barco solitario salió de las nubes.",
      "Dann, eines Morgens, kam ein einzelnes Schiff aus den Wolken.",
      "Poi, un’alba, una nave solitaria uscì dalle nuvole."}},
    {"IntroSequence5",
     {"Its flag was torn, but its colour was clear: purple, like the hair of its captain.",
      "Son drapeau était déchiré, mais sa couleur ne trompait pas : violet, comme les cheveux de sa capitaine.",
      "Su bandera estaba rota, pero su color era claro: morado, como el pelo de su capitana.",
      "Seine Flagge war zerrissen, doch die Farbe war klar: violett wie das Haar seiner Kapitänin.",
      "La sua bandiera era strappata, ma il colore era chiaro: viola, come i capelli della sua capitana."}},
    {"IntroSequence6",
     {"<1>Tavessa Moorn<0> had crossed the storm, and she had a promise to keep.",
      "<1>Tavessa Moorn<0> avait traversé la tempête, et elle avait une promesse à tenir.",
      "<1>Tavessa Moorn<0> había cruzado la tormenta y tenía una promesa que cumplir.",
      "<1>Tavessa Moorn<0> hatte den Sturm durchquert und ein Versprechen zu halten.",
      "<1>Tavessa Moorn<0> aveva attraversato la tempesta, e aveva una promessa da mantenere."}},
    {"IntroSequence7",
     {"Her voyage starts now.",
      "Son voyage commence maintenant.",
      "Su viaje empieza ahora.",
      "Ihre Reise beginnt jetzt.",
      "Il suo viaggio comincia ora."}},
};

// The places of the save points and the save points' name keys, read by the file
// buttons; a place with several save points numbers them.
const std::vector<TextEntry> kPlaces = {
    {"unknown", {"Unknown place", "Lieu inconnu", "Lugar desconocido", "Unbekannter Ort", "Luogo sconosciuto"}},
    {"gym",
     {"Training Grounds", "Terrain d’entraînement", "Campo de entrenamiento", "Übungsplatz", "Campo di addestramento"}},
    {"harbour", {"Harbour Path", "Chemin du port", "Camino del puerto", "Hafenweg", "Sentiero del porto"}},
    {"waterfall",
     {"Waterfall Island", "Île de la Cascade", "Isla de la Cascada", "Wasserfallinsel", "Isola della Cascata"}},
    {"inn",
     {"Wharrowtown Inn", "Auberge de Wharrowtown", "Posada de Wharrowtown", "Gasthaus Wharrowtown",
      "Locanda di Wharrowtown"}},
    {"seashell",
     {"Seashell Isle", "Île aux Coquillages", "Isla de las Conchas", "Muschelinsel", "Isola delle Conchiglie"}},
    {"lighthouse", {"Old Lighthouse", "Vieux phare", "Viejo faro", "Alter Leuchtturm", "Vecchio faro"}},
    {"caverns",
     {"Seashell Caverns", "Grottes des Coquillages", "Cuevas de las Conchas", "Muschelhöhlen",
      "Grotte delle Conchiglie"}},
    {"forest", {"Forest Island", "Île de la Forêt", "Isla del Bosque", "Waldinsel", "Isola della Foresta"}},
    {"fort", {"Seaside Fort", "Fort du Rivage", "Fuerte de la Costa", "Küstenfort", "Forte della Costa"}},
    {"desert", {"Desert Island", "Île du Désert", "Isla del Desierto", "Wüsteninsel", "Isola del Deserto"}},
    {"bramble", {"Bramble Isle", "Île des Ronces", "Isla de las Zarzas", "Dornbuschinsel", "Isola dei Rovi"}},
    {"cove", {"Pirate Cove", "Crique des Pirates", "Cala Pirata", "Piratenbucht", "Baia dei Pirati"}},
    {"ice", {"Ice Island", "Île de Glace", "Isla de Hielo", "Eisinsel", "Isola di Ghiaccio"}},
    {"propeller",
     {"Propeller Town", "Ville des Hélices", "Ciudad Hélice", "Propellerstadt", "Città delle Eliche"}},
    {"desertmaze",
     {"Desert Labyrinth", "Labyrinthe du Désert", "Laberinto del Desierto", "Wüstenlabyrinth",
      "Labirinto del Deserto"}},
    {"depths",
     {"Desert Depths", "Profondeurs du Désert", "Profundidades del Desierto", "Wüstentiefen",
      "Profondità del Deserto"}},
    {"forestmaze",
     {"Forest Labyrinth", "Labyrinthe de la Forêt", "Laberinto del Bosque", "Waldlabyrinth",
      "Labirinto della Foresta"}},
    {"underworld", {"Underworld", "Monde souterrain", "Inframundo", "Unterwelt", "Oltretomba"}},
    {"end", {"Journey’s End", "Fin du voyage", "Fin del viaje", "Reiseende", "Fine del viaggio"}},
};

// The island select's island names.
const std::vector<TextEntry> kBossInfoText = {
    {"WharrowTown_Name", {"Wharrowtown", "Wharrowtown", "Wharrowtown", "Wharrowtown", "Wharrowtown"}},
    {"WaterfallIsland_Name",
     {"Waterfall Island", "Île de la Cascade", "Isla de la Cascada", "Wasserfallinsel", "Isola della Cascata"}},
    {"DesertIsland_Name", {"Desert Island", "Île du Désert", "Isla del Desierto", "Wüsteninsel", "Isola del Deserto"}},
    {"Grave_Name", {"Tomb Island", "Île des Tombes", "Isla de las Tumbas", "Grabinsel", "Isola delle Tombe"}},
    {"SpookyIsland_Name",
     {"Spooky Island", "Île Lugubre", "Isla Tenebrosa", "Gruselinsel", "Isola Spettrale"}},
    {"BogIsland_Name", {"Bog Island", "Île du Marais", "Isla del Pantano", "Sumpfinsel", "Isola della Palude"}},
    {"IceIsland_Name", {"Ice Island", "Île de Glace", "Isla de Hielo", "Eisinsel", "Isola di Ghiaccio"}},
};

// The island select's collectables: per island, its magic groups (a cursed bat's
// id) and heart squids (the squid's id plus 1).
Bytes collectablesSheet()
{
    // Two value columns. Each row is named from an island prefix and a group number, so the rows
    // need no key column of their own.
    datakit::TextSheetSource source;
    source.columns = {"MAGIC_ID", "HEART_ID"};
    // The islands in sheet order. In every pair exactly one value is non-zero: magic ids 1 to 12
    // and heart ids 1 to 11 each appear once, and the other column is always 0.
    const struct
    {
        // The row-name prefix, put in front of "GROUP_" and the group number.
        const char* prefix;
        // Read in vector order: the first group becomes GROUP_01.
        std::vector<std::pair<int, int>> groups; // magic id, heart id
    } islands[] = {
        {"ST_", {{0, 1}}},
        {"IW_", {{1, 0}, {2, 0}, {0, 2}, {0, 3}}},
        {"ID_", {{3, 0}, {4, 0}, {0, 4}}},
        {"IG_", {{5, 0}, {0, 5}, {0, 6}}},
        {"IS_", {{6, 0}, {7, 0}, {0, 7}}},
        {"IP_", {{8, 0}, {9, 0}, {10, 0}, {0, 8}, {0, 9}}},
        {"II_", {{11, 0}, {12, 0}, {0, 10}, {0, 11}}},
    };
    // Group numbers restart at 01 for each island and are zero-padded to two digits. For example,
    // the third "IW_" pair {0, 2} becomes the row "IW_GROUP_03" with the values "0" and "2". In
    // all, the table yields 23 rows.
    for (const auto& island : islands)
        for (size_t g = 0; g < island.groups.size(); ++g)
            source.rows.push_back({Zentrel::format("%sGROUP_%02d", island.prefix, int(g + 1)),
                                   {std::to_string(island.groups[g].first), std::to_string(island.groups[g].second)}});
    // The rows come out in the order the loops pushed them: island by island, each island's groups
    // in sequence.
    return datakit::writeTextSheet(source);
}

// Maps each save point's name key to a place in kPlaces and a number. saveInfoRows() turns each
// entry into a row of "SaveInfo.text". Several keys can share a place, with the numbers telling
// them apart.
const struct
{
    // The row key written into "SaveInfo.text".
    const char* key;
    // Must equal the key of an entry in kPlaces; saveInfoRows() throws when none matches.
    const char* place;
    // A non-zero value is added after the place's name, separated by a space, in every language.
    int number; // 0: the place's only save point
} kSavePoints[] = {
    {"kSavepoint_None_Name", "unknown", 0},        {"kSavepoint_ENEMY_GYM", "gym", 0},
    {"kSavePoint_INTRO_SECTIONH", "harbour", 0},   {"kSavePoint_IW_S1", "waterfall", 1},
    {"kSavePoint_IW_S2", "waterfall", 2},          {"kSavePoint_ST_SAVEROOM", "inn", 0},
    {"kSavePoint_IS_SAVE_01", "seashell", 1},      {"kSavePoint_IS_SAVE_02", "seashell", 2},
    {"kSavePoint_IS_SAVE_03", "seashell", 3},      {"kSavePoint_LAB_PV_S01", "lighthouse", 1},
    {"kSavePoint_LAB_PV_S02", "lighthouse", 2},    {"kSavePoint_LAB_IS_S01", "caverns", 1},
    {"kSavePoint_LAB_IS_S02", "caverns", 2},       {"kSavePoint_LAB_IS_S03", "caverns", 3},
    {"kSavePoint_FOREST_SAVE_01", "forest", 0},    {"kSavePoint_SF_SAVE_01", "fort", 0},
    {"kSavePoint_ID_SAVE_01", "desert", 1},        {"kSavePoint_ID_SAVE_02", "desert", 2},
    {"kSavePoint_IB_S1", "bramble", 0},            {"kSavePoint_IP_S1", "cove", 1},
    {"kSavePoint_IP_S2", "cove", 2},               {"kSavePoint_II_SAVE_01", "ice", 1},
    {"kSavePoint_II_SAVE_02", "ice", 2},           {"kSavePoint_IPR_SAVE_01", "propeller", 1},
    {"kSavePoint_IPR_SAVE_02", "propeller", 2},    {"kSavePoint_IPR_SAVE_03", "propeller", 3},
    {"kSavePoint_LAB_DE_S1", "desertmaze", 1},     {"kSavePoint_LAB_DE_S2", "desertmaze", 2},
    {"kSavePoint_LAB_DE_S3", "desertmaze", 3},     {"kSavePoint_LAB_DE2_S1", "depths", 1},
    {"kSavePoint_LAB_DE2_S2", "depths", 2},        {"kSavePoint_LAB_DE2_S4", "depths", 3},
    {"kSavePoint_LAB_IF_S1", "forestmaze", 1},     {"kSavePoint_LAB_IF_S2", "forestmaze", 2},
    {"kSavePoint_LAB_IF_S3", "forestmaze", 3},     {"kSavePoint_LAB_IF_S4", "forestmaze", 4},
    {"kSavePoint_LAB_UW_S01", "underworld", 1},    {"kSavePoint_LAB_UW_S02", "underworld", 2},
    {"kSavePoint_LAB_UW_S03", "underworld", 3},    {"kSavePoint_LAB_UW_S04", "underworld", 4},
    {"kSavePoint_LAB_UW_S05", "underworld", 5},    {"kSavePoint_OUTRO_S1", "end", 0},
    {"kSavePoint_ST_SAVEROOM_OUTRO", "inn", 0},    {"kSavePoint_SF_SAVE_01_OUTRO", "fort", 0},
    // The name of every id past the save points, which a record from elsewhere can hold.
    {"kSavepoint_Invalid", "unknown", 0},
};

// Builds the rows of "SaveInfo.text": the fixed rows first, then one per save point in table
// order. Each save point's text is its place's name in each language, with the number added when
// it is non-zero.
std::vector<TextEntry> saveInfoRows()
{
    // Copied, not referenced, so the save point rows can be appended after the fixed ones.
    std::vector<TextEntry> rows = kSaveInfoText;
    for (const auto& point : kSavePoints)
    {
        // A linear search of kPlaces by key. The loop does not break, so if two places shared a
        // key the last one would win.
        const TextEntry* place = nullptr;
        for (const TextEntry& candidate : kPlaces)
            if (candidate.key == point.place)
                place = &candidate;
        // The lookup happens while the sheet is built, so a misspelt place stops the run with the
        // save point's key instead of leaving the row empty.
        if (!place)
            Zentrel::throwExceptionf("Sample data: save point %s names no place", point.key);
        // The per-language texts start empty and are filled one index at a time below.
        TextEntry row{point.key, {}};
        // Example: "kSavePoint_IW_S2" names "waterfall" with number 2, so its first column becomes
        // "Waterfall Island 2" and its second "Île de la Cascade 2". "kSavePoint_ST_SAVEROOM" has
        // number 0 and keeps "Wharrowtown Inn" unchanged.
        for (size_t l = 0; l < kLanguageCount; ++l)
            row.text[l] = point.number ? Zentrel::format("%s %d", place->text[l].c_str(), point.number) : place->text[l];
        // Moved in, since the row was built only to be appended.
        rows.push_back(std::move(row));
    }
    // The save point rows end with "kSavepoint_Invalid", the last table entry.
    return rows;
}

// ---------------------------------------------------------------------------
// Tunables read at start-up and in play; the rest keep the defaults of their code.

const char* const kGlobalConfig = R"(; Tunables of the sample data set. Keys are read without regard to case; a key
; that is missing here takes the default written where the game reads it.

; The world
gravity = -0.4
maxFallVelocity = 12.0
iceFrictionScalar = 0.5
knockbackDecay = 0.9

; The heroine
Tavessa_GetHitInvulnerabilityTicks = 60
Tavessa_DeathPitDamage = 4
Tavessa_IdleHurt = 4
Tavessa_Mass = 4.0
Tavessa_Friction = 0.5
; Speeds, velocities and gravities in pixels per tick (16 to a tile).
Tavessa_Gravity = -0.4
Tavessa_WalkSpeed = 2.4
Tavessa_RunSpeed = 4.0
Tavessa_CrawlSpeed = 1.28
Tavessa_DashSpeed = 7.2
Tavessa_DashTriggerDistInPixels = 24
Tavessa_JumpVelocity = 6.4
; The cannon's air jump: each shot lifts her again.
Tavessa_Cannon_VelY = 5.6
Tavessa_JumpTransitionVelocity = 1.6
Tavessa_AnalogJumpBoostVelocity = 0.8
Tavessa_AnalogJumpMinTicks = 4
Tavessa_AnalogJumpMaxTicks = 12
Tavessa_MaxFallVelocity = 12.0
Tavessa_SlowFall_Gravity = -0.1
Tavessa_SlowFall_MaxFallVelocity = 3.2
Tavessa_SlowFall_OverspeedDecel = 0.8
Tavessa_SlowFall_InitialBump = 1.6
Tavessa_SlowFall_MaxRisingVel = 0.2
Tavessa_BackDashVelocity = 6.4
Tavessa_BackDashDeceleration = 0.48
Tavessa_BackDashTargetVelocity = 0.8
Tavessa_BackDashMinTicks = 8
Tavessa_BackDashMaxTicks = 16
Tavessa_BackDashTimeout = 20
; The stick's y below StickDuck is down; above -StickDuck - 0.2 it is up.
Tavessa_StickDuck = -0.6
Tavessa_StickWalk = 0.3
Tavessa_StickRun = 0.8

; The camera: the offset and the lead in tiles, the speeds in pixels per tick (it glides
; as fast as she runs)
camera_3ds_yOffset = 1.5
camera_3ds_lead = 3.0
camera_3ds_leadSpeed = 0.05
camera_3ds_speed = 4
camera_3ds_leadTime = 30

; Pickups and random battles
amount_jackpotSmall = 5
amount_jackpotMedium = 10
RandomBattle_ItemLifetimeMin = 300
RandomBattle_ItemLifetimeMax = 600
RandomBattle_ChestItemCount = 3
)";

// Copies each char of the text as one byte. No terminator is added and the encoding is not
// changed, so UTF-8 text stays UTF-8.
Bytes textBytes(const std::string& text)
{
    // Uses the range constructor, so an empty string gives an empty byte list.
    return Bytes(text.begin(), text.end());
}

// Turns one language sheet into text-sheet bytes. There is one column per entry of kLanguages, and
// each row's key is followed by its texts. addDataColumns then sees the whole source under the
// sheet's name before it is written.
Bytes languageSheetBytes(const TextSheet& sheet)
{
    datakit::TextSheetSource source;
    // The columns follow kLanguages, while each row's texts are copied in array order, so the two
    // orders must match index for index.
    for (const Language& language : kLanguages)
        source.columns.push_back(language.column);
    // Each row's fixed-size text array is copied into a vector, one string per column.
    for (const TextEntry& row : sheet.rows)
        source.rows.push_back({row.key, std::vector<std::string>(std::begin(row.text), std::end(row.text))});
    // Runs after every row is in place, so whatever it adds by sheet name can rely on the full row
    // list.
    addDataColumns(sheet.name, source);
    // The sheet is returned as bytes, ready to be stored as a file.
    return datakit::writeTextSheet(source);
}

// Builds "SoundMix.text": one row per entry of soundMix(), in that list's order, with the volume
// and the pitch variance as text.
Bytes mixSheetBytes()
{
    datakit::TextSheetSource source;
    // The two value columns, in the order each row's values are pushed below.
    source.columns = {"Volume", "PitchVariance"};
    // Each value is printed with "%f", six decimals. Example: {"menu_tap_select_item", 0.6f,
    // 0.05f} gives "0.600000" and "0.050000".
    for (const MixRow& row : soundMix())
        source.rows.push_back({row.name, {Zentrel::format("%f", row.volume), Zentrel::format("%f", row.pitchVariance)}});
    // A sound missing from soundMix() simply has no row here.
    return datakit::writeTextSheet(source);
}

// Makes the entry for a language sheet by its file name. The lambda captures the name pointer,
// which always comes from a string literal in the shown calls.
SampleFile sheetFile(const char* name)
{
    // The sheet is looked up when the file's bytes are made, not when the entry is built, so
    // languageSheets() is first built during the write.
    return {name, [name] {
                // The first sheet whose name matches is the one encoded.
                for (const TextSheet& sheet : languageSheets())
                    if (sheet.name == name)
                        return languageSheetBytes(sheet);
                // Reached only when no sheet in languageSheets() has this name. The file list and
                // the sheet list are written separately, so a misspelling surfaces here at write
                // time.
                Zentrel::throwExceptionf("Sample data: no text sheet %s", name);
            }};
}

// A sound effect stored as "<name>.wave", with its bytes made by soundEffect from the bare name.
// Example: "slider_move" becomes "slider_move.wave".
SampleFile soundFile(const std::string& name)
{
    // The name is captured by value, so the entry keeps its own copy after the caller's string is
    // gone.
    return {name + ".wave", [name] { return soundEffect(name); }};
}

// Like soundFile, but the bytes come from musicLoop, for the looping tracks.
SampleFile musicFile(const std::string& name)
{
    // The file is named "<name>.wave", the same extension the sound effects use.
    return {name + ".wave", [name] { return musicLoop(name); }};
}

// Lists every volume in the order it is written and listed. It covers the boot volume, whose
// "Global.cfg" joins the base tunables text with each maker's config lines in the order given, and
// the startup, logo, run-wide and front-end volumes. Then come the music, intro, credits,
// ship-ending, tally and island-select volumes, then the other makers' room and art volumes, and
// last the jukebox volumes. No file's bytes are made here.
std::vector<SampleVolume> buildVolumes()
{
    // Filled in the order the game's volumes are named below; nothing sorts it afterwards.
    std::vector<SampleVolume> volumes;

    // Mounted first at start-up: the tunables, the mix table, the cursor.
    volumes.push_back({"Boot.vol",
                       {
                           {"Global.cfg",
                            [] { return textBytes(kGlobalConfig + islandMusicConfig() + enemyConfig() + worksConfig() + puzzleConfig() + arenaConfig() + pickupConfig()); }},
                           {"SoundMix.text", mixSheetBytes},
                           {"MouseCursor.image", mouseCursor},
                       }});

    // Mounted with it: the text sheets and what every dialog is made of.
    SampleVolume startup{"Startup.vol", {}};
    // These names must match the names in languageSheets(), or sheetFile's maker throws during the
    // write.
    for (const char* sheet :
         {"TavessaMoorn.text", "pc.text", "Desktop.text", "SaveInfo.text", "Conversations.text", "BossInfo.text"})
        startup.files.push_back(sheetFile(sheet));
    // The fonts, the button images and the frame texture, added after the six sheets in one
    // insert.
    startup.files.insert(startup.files.end(),
                         {
                             fontFile("UiNormal.font", 5),
                             fontFile("UiUnlock.font", 6),
                             fontFile("UiUnlockSmall.font", 4),
                             fontFile("UISmall.font", 4),
                             fontFile("UISmall2.font", 3),
                             fontFile("UISmall3.font", 2),
                             // Coloured buttons try these in turn until the label fits.
                             fontFile("UiColorButton.font", 5),
                             fontFile("UiColorButton2.font", 4),
                             fontFile("UiColorButton3.font", 4),
                             fontFile("UiColorButton4.font", 3),
                             fontFile("UiColorButton5.font", 3),
                             fontFile("UiColorButton6.font", 2),
                             {"Bracket.image", bracketCorner},
                             {"ButtonBg.image", [] { return textButton(Look::Normal); }},
                             {"ButtonBg_HL.image", [] { return textButton(Look::Highlighted); }},
                             {"ButtonBg_Disable.image", [] { return textButton(Look::Disabled); }},
                             {"Back_00_Desktop.image", [] { return backButton(Look::Normal); }},
                             {"Back_01_Desktop.image", [] { return backButton(Look::Highlighted); }},
                             {"ColorButton.image", [] { return colourButtonOverlay(Look::Normal); }},
                             {"ColorButton_HL.image", [] { return colourButtonOverlay(Look::Highlighted); }},
                             {"WindowFrame.texture", windowFrameTexture},
                         });
    // Each of these sounds also has a row in soundMix(), so its volume and pitch variance reach
    // "SoundMix.text".
    for (const char* sound : {"menu_tap_select_item", "interface_pause_01", "interface_pause_02", "action_denied",
                              "menu_gamestart", "menu_text_box_slides_up_01", "menu_portrait_slides_in",
                              "menu_portrait_slides_out", "slider_move", "save_successful",
                              "interface_text_advance_prompt", "m_item_obtain", "menu_text_types_out_02"})
        startup.files.push_back(soundFile(sound));
    // Moved in only once every file has been appended.
    volumes.push_back(std::move(startup));

    // The boot logo: the maker's splash, its background colours and its jingle.
    volumes.push_back({"BootLogo.vol",
                       {
                           {"Plovercast25.anim", splashAnim},
                           {"pv25logo_colors.bin", splashColours},
                           soundFile("PV_Logo_Music"),
                       }});

    // Mounted once for the whole run: the pause menu, the game-over and thank-you
    // screens (shown after a session has released the front end's volume).
    SampleVolume global{"Global.vol",
                        {
                            {"ButtonBG_Wide.image", [] { return wideButton(Look::Normal); }},
                            {"ButtonBg_Wide_HL.image", [] { return wideButton(Look::Highlighted); }},
                            // The title cards' names, large and boldly outlined over any
                            // room; the pause menu's title too, whose layout stands on a
                            // line 60 units under the screen's top: at this size its
                            // capitals and outline end 7 units short of the edge.
                            {"BossName.font", [] { return pixelFont(5, 3); }},
                            soundFile("interface_pause_04"),
                            {"ControllerButtons.anim", controllerButtonsAnim},
                            {"GameOver_Bot_LYR1.image", [] { return bottomScreen(0x1B1B2F, 0x0B0B14); }},
                            {"ThankYouScreen_Top_BG.image", thankYouBackground},
                            {"ThankYouScreen_Bottom_BG.image", [] { return bottomScreen(0x3A86C8, 0x1B3A5C); }},
                            // The options menu, opened from the pause menu and the file select.
                            {"File_Select_BG_0.image", [] { return fileSelectBackground(0); }},
                            // The titles of the options and key binding menus (and the file
                            // select's banner): as tall as the menus' other texts but
                            // narrower, so that the key binding menu's title, which stands
                            // above its first row, ends before the row's key box and the
                            // bracket round the row.
                            {"FileSelectBanner.font", [] { return pixelFont(3, -1, 2); }},
                            fontFile("UiNormalSmaller3.font", 3),
                            fontFile("UiTiny.font", 4),
                            fontFile("UiTiny2.font", 2),
                            fontFile("UiSmall4.font", 3),
                            fontFile("UiSmall5.font", 2),
                            {"Options_switchbutton.image", [] { return selectorBox(SelectorLook::Box); }},
                            {"Options_switchbutton_Left_HL.image", [] { return selectorBox(SelectorLook::LeftLit); }},
                            {"Options_switchbutton_Right_HL.image",
                             [] { return selectorBox(SelectorLook::RightLit); }},
                            {"Options_slider.image", sliderTrack},
                            {"Options_slider_switch.image", sliderKnob},
                            {"Controls_01.image", controllerPicture},
                            {"Configure_LabelFrame.texture", rowLabelFrameTexture},
                            {"Configure_ButtonFrame.texture", rowKeyFrameTexture},
                            {"InventoryDescriptions.text", inventoryDescriptionsSheet},
                            soundFile("pickup_coin_small"),
                            soundFile("pickup_gem_large"),
                        }};
    // "GameOver_Top_LYR1.image" to "GameOver_Top_LYR5.image". Each lambda captures its own copy of
    // layer, so each file draws its own layer instead of the loop's final value.
    for (int layer = 1; layer <= 5; ++layer)
        global.files.push_back({Zentrel::format("GameOver_Top_LYR%d.image", layer),
                                [layer] { return gameOverLayer(layer); }});
    // Each append adds another maker's run-wide files to the end of this volume. The order only
    // decides the order of files in the volume and in the listing.
    appendConversationFiles(global.files);
    appendSplashFiles(global.files);
    appendHeroineFiles(global.files);
    appendEffectFiles(global.files);
    appendDeathFiles(global.files);
    appendAmbientFiles(global.files);
    appendEnemyFiles(global.files);
    // The works, puzzles and arenas also supply separate volumes, which are added further down
    // after the island select.
    appendWorksFiles(global.files);
    // Adds the files of every puzzle group through appendWingFiles, in the order of
    // puzzleGroups().
    appendPuzzleFiles(global.files);
    appendArenaFiles(global.files);
    appendVillageFiles(global.files);
    // The shots', sparks', blasts' and mines' animations, collision boxes and sounds.
    appendProjectileFiles(global.files);
    appendPickupFiles(global.files);
    appendHudFiles(global.files);
    // The surf: the hub's placed sound and the ship ending's shore.
    global.files.push_back({"ambience_lighthouse_surf.wave", surf});
    // Thunder: the intro's storm, and the lightning of any room whose scene has it.
    global.files.push_back(soundFile("rainstorm_thunder_01"));
    global.files.push_back(soundFile("rainstorm_thunder_02"));
    // The file buttons' font, which the tally after a finished game uses too.
    global.files.push_back(fontFile("FileSelectButton.font", 5));
    // The four unlockable variants of the file select's top-screen art, which the
    // unlock screens show after a finished game too.
    const char* const unlockableArt[] = {"G1_FileSelect_TopScreen_LYR1.image", "G3_FileSelect_TopScreen_LYR1.image",
                                         "G4_FileSelect_TopScreen_LYR1.image", "G2_FileSelect_TopScreen_LYR1.image"};
    // Variant v uses array entry v - 1, but the names do not follow the numbers. Variant 2 is
    // stored as "G3_...", variant 3 as "G4_..." and variant 4 as "G2_..."; only variant 1 matches
    // "G1_...".
    for (int variant = 1; variant <= 4; ++variant)
        global.files.push_back({unlockableArt[variant - 1], [variant] { return fileSelectArt(variant); }});
    // The run-wide volume is complete here: its own list, the game-over layers, every maker's
    // files, the surf, the thunder, the file-button font and the four art variants.
    volumes.push_back(std::move(global));

    // The front end: title, file select and the new-game question.
    SampleVolume frontEnd{"FRONT_END.vol",
                          {
                              {"TitleScreen_Top_BG.image", titleBackground},
                              {"touch_screen_to_start.image", [] { return bottomScreen(0x1D3557, 0x0B1A3A); }},
                              {"logo_anim_back.image", [] { return logo(LogoPart::Back); }},
                              {"logo_anim_mid.image", [] { return logo(LogoPart::Mid); }},
                              {"logo_anim_front.image", [] { return logo(LogoPart::Front); }},
                              {"logo.image", [] { return logo(LogoPart::Whole); }},
                              {"logo_anim_fade00.image", [] { return logo(LogoPart::Flash); }},
                              {"sub.image", [] { return subtitle(false); }},
                              {"sub_anim_fade00.image", [] { return subtitle(true); }},
                              fontFile("VersionText.font", 3),
                              musicFile("m_title"),
                              soundFile("vo_f_title_announce"),
                              {"File_Select_BG_1.image", [] { return fileSelectBackground(1); }},
                              {"FileSelect_TopScreen_3.image", fileSelectGarland},
                              {"MusicButton.image", [] { return iconButton(Icon::Music, false); }},
                              {"MusicButton2.image", [] { return iconButton(Icon::Music, true); }},
                              {"StarButton.image", [] { return iconButton(Icon::Star, false); }},
                              {"StarButton2.image", [] { return iconButton(Icon::Star, true); }},
                              fontFile("FileSelectBanner2.font", 4),
                              fontFile("FileSelectPercentage.font", 5),
                              fontFile("FileSelectTime.font", 4),
                              musicFile("m_fileselect"),
                              {"Small_button.image", [] { return smallButton(Look::Normal); }},
                              {"Small_button_pressed.image", [] { return smallButton(Look::Highlighted); }},
                          }};
    // The start prompt, with its text in each language.
    const char* const prompts[kLanguageCount] = {"PRESS START", "APPUYEZ SUR START", "PULSA START", "START DRÜCKEN",
                                                 "PREMI START"};
    // Two images per language, named from kLanguages[l].code. The prompts array must therefore
    // follow kLanguages' order.
    for (size_t l = 0; l < kLanguageCount; ++l)
    {
        // Copied into a std::string that each lambda captures by value, so both makers own the
        // text.
        const std::string text = prompts[l];
        // The normal image, drawn with the highlight flag off.
        frontEnd.files.push_back({Zentrel::format("%s_Touch_to_Start_Normal.image", kLanguages[l].code),
                                  [text] { return startPrompt(text, false); }});
        // The highlighted image: the same text with the flag on.
        frontEnd.files.push_back({Zentrel::format("%s_Touch_to_Start_Hilight.image", kLanguages[l].code),
                                  [text] { return startPrompt(text, true); }});
    }
    // The top-screen art (its unlockable variants are in "Global.vol").
    frontEnd.files.push_back({"FileSelect_TopScreen_LYR1.image", [] { return fileSelectArt(0); }});
    // Three file slots. The names count from 1 ("File1" to "File3") while fileButton gets the
    // 0-based slot. Each slot has normal, pressed and disabled images, so the loop adds 9 files.
    for (int slot = 0; slot < 3; ++slot)
    {
        // Normal look for slot + 1. Example: slot 0 writes "File1.image" drawn by fileButton(0,
        // Look::Normal).
        frontEnd.files.push_back({Zentrel::format("File%d.image", slot + 1), [slot] { return fileButton(slot, Look::Normal); }});
        // The pressed image uses the highlighted look.
        frontEnd.files.push_back(
            {Zentrel::format("File%d_pressed.image", slot + 1), [slot] { return fileButton(slot, Look::Highlighted); }});
        // The disabled image, for a slot that cannot be picked.
        frontEnd.files.push_back(
            {Zentrel::format("File%d_disabled.image", slot + 1), [slot] { return fileButton(slot, Look::Disabled); }});
    }
    // The front end holds its fixed list, the two start-prompt images per language, the top-screen
    // art and the nine file buttons.
    volumes.push_back(std::move(frontEnd));

    // The music the file select loads in the background, and the jukebox of its music
    // button (whose other tracks are in the volumes above).
    volumes.push_back({"MUSIC_m_orvelle_land.vol", {musicFile("m_orvelle_land")}});

    // The intro of a new file: two scenes of ten layers each, the bolts, the flags,
    // the caption font and its music (its thunder is the run-wide volume's).
    SampleVolume intro{"IntroSequence.vol",
                       {
                           fontFile("IntroSequence.font", 5),
                           musicFile("m_ominous"),
                       }};
    // Two scenes of ten layers, "INTRO1_LYR1.image" to "INTRO2_LYR10.image", and one flag
    // animation per scene. With the four bolts, the font and the music, the volume holds 28 files.
    for (int scene = 1; scene <= 2; ++scene)
    {
        // Both scene and layer are captured by value, so each of the 20 images keeps its own pair.
        for (int layer = 1; layer <= 10; ++layer)
            intro.files.push_back({Zentrel::format("INTRO%d_LYR%d.image", scene, layer),
                                   [scene, layer] { return introLayer(scene, layer); }});
        // The flag animation follows its scene's ten layers.
        intro.files.push_back(
            {Zentrel::format("tavessaFlag_Intro%d.anim", scene), [scene] { return introFlag(scene); }});
    }
    // Names count from 001 with three digits ("intro_bolt001.image" to "intro_bolt004.image"),
    // while introBolt gets the 0-based index.
    for (int bolt = 0; bolt < 4; ++bolt)
        intro.files.push_back({Zentrel::format("intro_bolt%03d.image", bolt + 1), [bolt] { return introBolt(bolt); }});
    // Pushed before the credits, so the intro comes earlier in the listing.
    volumes.push_back(std::move(intro));
    // After a finished game: the credits (with the tally's font), the ship-sailing
    // ending, and the pictures of the unlock screens and the New Game Plus question.
    volumes.push_back({"Credits.vol",
                       {
                           {"Credits_HD.txt", creditsScript},
                           {"CreditsCrest.image", creditsCrest},
                           fontFile("Credits0.font", 5),
                           fontFile("Credits1.font", 4),
                           {"m_credits.wave", creditsTune},
                       }});
    // The two scrolling layers (5 and 4) and the ship come first. The plain layers 1, 2, 3 and 6
    // are appended after them under the "ENDING_LH_LYR" name. All six layers are drawn by
    // shipEndingLayer with their own number.
    SampleVolume ship{"ShipSailEnding.vol",
                      {
                          {"ENDING_LH_SCRL_LYR5.image", [] { return shipEndingLayer(5); }},
                          {"ENDING_LH_SCRL_LYR4.image", [] { return shipEndingLayer(4); }},
                          {"ENDING_LH_SHIP.image", shipEndingShip},
                      }};
    // Only these four numbers use the "ENDING_LH_LYR%d" name; 4 and 5 use the "SCRL" names above.
    for (int layer : {1, 2, 3, 6})
        ship.files.push_back(
            {Zentrel::format("ENDING_LH_LYR%d.image", layer), [layer] { return shipEndingLayer(layer); }});
    // The gulls' cries are in the run-wide volume: the rooms' gulls cry them too.
    volumes.push_back(std::move(ship));
    // Two pictures, plus four back layers for each of the four art sets, make 18 files. All 16
    // back layers share the one unlockBackLayer maker, so they all get the same bytes.
    SampleVolume tally{"TallySequence.vol",
                       {
                           {"PirateModeUnlock_TopScreen.image", pirateModeBackground},
                           {"PirateModeUnlock_TopScreen_2.image", pirateModeFlag},
                       }};
    // Behind each art variant's front picture (in "Global.vol") four bare layers.
    for (const char* set : {"G1", "G2", "G3", "G4"})
        for (int layer = 2; layer <= 5; ++layer)
            tally.files.push_back(
                {Zentrel::format("%s_FileSelect_TopScreen_LYR%d.image", set, layer), unlockBackLayer});
    // The tally volume goes after the credits and the ship ending.
    volumes.push_back(std::move(tally));
    // The island select: mounted by the front end before it, with its own music.
    SampleVolume islands{"StageSelect.vol",
                         {
                             {"topScreen_BG.image", islandSky},
                             {"ISLANDS_MAP_WATER.image", islandAnchor},
                             {"boatFront.image", [] { return boatFront(true); }},
                             {"boatFront_NoKorvy.image", [] { return boatFront(false); }},
                             {"bottomScreen_BG.image", [] { return bottomScreen(0x8B5A2B, 0x4A2E14); }},
                             {"bottomscreen_noKorvy_BG.image", [] { return bottomScreen(0x5E4A3A, 0x2A1E14); }},
                             {"steeringWheel.image", steeringWheel},
                             {"Magic_Collection.image", [] { return collectableIcon(true, true); }},
                             {"Magic_Collection_Empty.image", [] { return collectableIcon(true, false); }},
                             {"HeartSquid_Collection.image", [] { return collectableIcon(false, true); }},
                             {"HeartSquid_Collection_Empty.image", [] { return collectableIcon(false, false); }},
                             {"Collectables.text", collectablesSheet},
                             fontFile("IslandSelectBanner.font", 6),
                             soundFile("amb_island_select"),
                             soundFile("ship_wheelspin_single_tick"),
                             soundFile("island_select"),
                         }};
    // Five water strips, "Water_LYR1.image" to "Water_LYR5.image", each drawn from its own
    // captured layer number.
    for (int layer = 1; layer <= 5; ++layer)
        islands.files.push_back({Zentrel::format("Water_LYR%d.image", layer), [layer] { return waterStrip(layer); }});
    // Four cloud strips, drawn by cloudStrip in the same way.
    for (int layer = 1; layer <= 4; ++layer)
        islands.files.push_back({Zentrel::format("Clouds_LYR%d.image", layer), [layer] { return cloudStrip(layer); }});
    // The index passed to islandPicture is the position in this array, so the array order sets
    // which picture each name gets.
    const char* const islandImages[] = {"WharrowTown.image", "Waterfall_Island.image", "Desert_Island.image",
                                        "Tomb_Island.image",  "Spooky_Island.image",    "Fire_Island.image",
                                        "Ice_Island.image"};
    // Seven pictures drawn with the second flag off.
    for (int island = 0; island < 7; ++island)
        islands.files.push_back({islandImages[island], [island] { return islandPicture(island, false); }});
    // Index 0 again, with the flag on, for the first island's other picture.
    islands.files.push_back({"WharrowTown_Evil.image", [] { return islandPicture(0, true); }});
    // The island select holds its fixed list, 5 water strips, 4 cloud strips and 8 island
    // pictures.
    volumes.push_back(std::move(islands));
    // Its music gets a volume of its own.
    volumes.push_back({"MUSIC_m_sailing.vol", {musicFile("m_sailing")}});
    // The island's rooms.
    for (SampleVolume& room : islandVolumes())
        volumes.push_back(std::move(room));
    // Each returned list is a temporary that lives until its loop ends. Moving its volumes out
    // leaves only moved-from entries behind, which are then dropped.
    for (SampleVolume& anim : enemyVolumes())
        volumes.push_back(std::move(anim));
    // The works' volumes, after the enemies'.
    for (SampleVolume& anim : worksVolumes())
        volumes.push_back(std::move(anim));
    // The puzzle groups' volumes, gathered by appendWingVolumes in the order of puzzleGroups().
    for (SampleVolume& anim : puzzleVolumes())
        volumes.push_back(std::move(anim));
    // Then the arenas' volumes.
    for (SampleVolume& music : arenaVolumes())
        volumes.push_back(std::move(music));
    // The villages' volumes come last before the jukebox tracks.
    for (SampleVolume& village : villageVolumes())
        volumes.push_back(std::move(village));

    // The sample data has three tunes: the jukebox's other tracks play them again.
    const std::pair<const char*, const char*> jukebox[] = {
        {"m_demon_awakens", "m_title"}, {"m_ice_dungeon", "m_fileselect"}, {"m_underworld_island", "m_orvelle_land"}};
    // Each extra track gets a volume "MUSIC_<track>.vol" holding "<track>.wave", but its bytes
    // come from another tune's loop. Example: m_ice_dungeon writes "MUSIC_m_ice_dungeon.vol" with
    // "m_ice_dungeon.wave" made by musicLoop("m_fileselect").
    for (const auto& [track, tune] : jukebox)
    {
        // The lambda captures its own std::string copy of the tune's name.
        const std::string sample = tune;
        // The file is named after the track, not the tune, so the game finds it under the track's
        // name.
        volumes.push_back({Zentrel::format("MUSIC_%s.vol", track),
                           {{std::string(track) + ".wave", [sample] { return musicLoop(sample); }}}});
    }
    // The complete list. sampleVolumes() keeps it, and writeSampleData() writes it in this order.
    return volumes;
}

} // namespace

// The language sheets, built once on the first call. The names here are the ones sheetFile looks
// up, and the rows are this file's tables, each extended by another maker's helper.
const std::vector<TextSheet>& languageSheets()
{
    // The order here is the order sheetFile searches. Each name appears once, so every lookup has
    // one match.
    static const std::vector<TextSheet> sheets = {
        {"TavessaMoorn.text", withHudRows(kGameText)},
        {"pc.text", kPcText},
        {"Desktop.text", kDesktopText},
        {"SaveInfo.text", saveInfoRows()},
        {"Conversations.text",
         [] {
             // Built inside a lambda that is called at once, because this sheet needs two steps:
             // the intro captions with the conversation rows added, then the item-get rows.
             std::vector<TextEntry> rows = withConversationRows(kConversationText);
             // Kept as a named vector so its range can be inserted below.
             const std::vector<TextEntry> itemGet = itemGetConversationRows();
             // The item-get rows go after every conversation row.
             rows.insert(rows.end(), itemGet.begin(), itemGet.end());
             // Returned by value into the sheet's rows.
             return rows;
         }()},
        {"BossInfo.text", withTitleCardRows(kBossInfoText)},
    };
    // The same list on every call; later calls do not rebuild it.
    return sheets;
}

// The sound mix, built once. The inner list goes to withHeroineMix first, and each result passes
// out through the works, village, arena and puzzle helpers in turn. mixSheetBytes turns the final
// list into "SoundMix.text".
const std::vector<MixRow>& soundMix()
{
    // Each row is a sound's name, then its volume, then its pitch variance, the order in which
    // mixSheetBytes reads them. Example: {"menu_tap_select_item", 0.6f, 0.05f} has volume 0.6 and
    // variance 0.05.
    static const std::vector<MixRow> rows = withPuzzleMix(withArenaMix(withVillageMix(withWorksMix(withHeroineMix({
        {"menu_tap_select_item", 0.6f, 0.05f},
        {"player_splash_water", 0.8f, 0.1f},
        {"interface_pause_01", 0.8f, 0.0f},
        {"interface_pause_02", 0.8f, 0.0f},
        {"interface_pause_04", 0.8f, 0.0f},
        {"action_denied", 0.7f, 0.0f},
        {"menu_gamestart", 0.9f, 0.0f},
        {"menu_text_box_slides_up_01", 0.5f, 0.1f},
        {"menu_portrait_slides_in", 0.5f, 0.1f},
        {"menu_portrait_slides_out", 0.5f, 0.1f},
        {"slider_move", 0.5f, 0.1f},
        {"save_successful", 0.8f, 0.0f},
        {"interface_text_advance_prompt", 0.6f, 0.0f},
        {"vo_f_title_announce", 1.0f, 0.0f},
        {"m_item_obtain", 1.0f, 0.0f},
        {"pickup_coin_small", 0.8f, 0.05f},
        {"pickup_gem_large", 0.8f, 0.0f},
        {"PV_Logo_Music", 1.0f, 0.0f},
        {"m_title", 1.0f, 0.0f},
        {"m_fileselect", 1.0f, 0.0f},
        {"m_orvelle_land", 1.0f, 0.0f},
        {"menu_text_types_out_02", 0.4f, 0.1f},
        {"rainstorm_thunder_01", 1.0f, 0.1f},
        {"rainstorm_thunder_02", 1.0f, 0.1f},
        {"m_ominous", 1.0f, 0.0f},
        {"m_demon_awakens", 1.0f, 0.0f},
        {"m_ice_dungeon", 1.0f, 0.0f},
        {"m_underworld_island", 1.0f, 0.0f},
        {"m_credits", 1.0f, 0.0f},
        {"ambience_lighthouse_seagull1", 0.7f, 0.1f},
        {"ambience_lighthouse_seagull2", 0.7f, 0.1f},
        {"ambience_lighthouse_seagull3", 0.7f, 0.1f},
        {"ambience_lighthouse_surf", 0.6f, 0.0f},
        {"amb_island_select", 0.5f, 0.0f},
        {"ship_wheelspin_single_tick", 0.6f, 0.1f},
        {"island_select", 0.9f, 0.0f},
        {"m_sailing", 1.0f, 0.0f},
        // The particle effects and debris pieces.
        {"splat", 0.8f, 0.1f}, {"Bone", 0.7f, 0.0f}, {"enemy_stomp", 0.8f, 0.0f},
        {"waterfall", 0.5f, 0.0f},
        {"water_drip_1", 0.5f, 0.1f},
        {"water_drip_3", 0.5f, 0.1f},
        // The lagoon's foes: the cyclops, the golem and its rocks.
        {"enemy_blow_kiss", 0.6f, 0.1f}, {"explode_medium", 0.9f, 0.1f}, {"golem_ball", 0.8f, 0.05f},
        {"golem_unball", 0.8f, 0.05f},
        {"golem_projectile", 0.8f, 0.1f}, {"stone_crush", 0.9f, 0.0f}, {"break_rubble", 0.8f, 0.1f},
        {"stone_enemy_ball", 0.7f, 0.1f}, {"stone_enemy_unball", 0.7f, 0.1f},
        // The shots, sparks, blasts and mines.
        {"arrow_bounce", 0.7f, 0.1f}, {"enemy_attack_projectile_fireball_small", 0.8f, 0.1f},
        {"enemy_gatling_target_acquire", 0.5f, 0.0f}, {"explode_airborne", 0.9f, 0.1f},
        {"royal_footstep_01", 0.5f, 0.1f}, {"royal_footstep_02", 0.5f, 0.1f}, {"gesture_heartbeat", 0.7f, 0.0f},
        // The dunes' enemies.
        {"enemy_attack_popgun", 0.7f, 0.1f}, {"enemy_lobs_out_1", 0.7f, 0.1f}, {"stone_dragon_fire", 0.8f, 0.1f},
        {"stone_dragon_splash", 0.6f, 0.1f},
        // The tomb's cursed bats and their clouds.
        {"whoosh_bright_med", 0.7f, 0.1f}, {"wing_flap_01", 0.5f, 0.1f}, {"wing_flap_02", 0.5f, 0.1f},
        {"wing_flap_03", 0.5f, 0.1f}, {"enemy_take_damage", 0.7f, 0.1f}, {"enemy_vo_small_die_2", 0.8f, 0.1f},
        {"magic_cloud_idle", 0.5f, 0.0f},
        // The first enemies.
        {"strike_enemy_01", 0.8f, 0.1f}, {"strike_enemy_02", 0.8f, 0.1f}, {"enemy_bat_die", 0.7f, 0.1f},
        {"explosion_deep_short", 0.8f, 0.0f}, {"env_creak_squeak", 0.6f, 0.1f},
        {"enemy_vo_small_giggle", 0.6f, 0.15f}, {"enemy_giggle", 0.7f, 0.1f},
        {"enemy_move_magic_teleport", 0.7f, 0.0f}, {"enemy_large_jump", 0.7f, 0.1f},
        {"enemy_attack_swipe", 0.7f, 0.1f},
        // The machines.
        {"spark_initial", 0.6f, 0.1f}, {"spark_fire", 0.6f, 0.15f}, {"impact_hollow_kick", 0.8f, 0.05f},
        {"ui_techy_confirm", 0.7f, 0.0f}, {"arrow_fire", 0.5f, 0.1f}, {"impact_punchy", 0.8f, 0.0f},
        {"enemy_attack_projectile_ring", 0.8f, 0.05f}, {"huge_robot_footstep_left", 0.7f, 0.05f},
        {"huge_robot_footstep_right", 0.7f, 0.05f}, {"enemy_attack_poke_stab", 0.7f, 0.1f},
        // The garden's druid and frog lips.
        {"shot_huge_plasma", 0.7f, 0.05f}, {"player_downthrust_impact", 0.8f, 0.1f}, {"enemy_vo_callhelp", 0.8f, 0.1f},
        {"attack_bubble", 0.7f, 0.1f}, {"attack_plant_spit_hits_wall", 0.7f, 0.1f},
        // The archers' room.
        {"archer_die", 0.7f, 0.1f}, {"gesture_squeak", 0.6f, 0.1f}, {"enemy_attack_projectile_small", 0.7f, 0.1f},
        {"impact_rubbery", 0.7f, 0.1f}, {"enemy_attack_flare", 0.7f, 0.1f}, {"enemy_generic_attack_clawrip", 0.7f, 0.1f},
        // The slugs' room.
        {"enemy_explode_generic", 0.7f, 0.1f}, {"enemy_move_jump_whimsical", 0.5f, 0.15f},
        // The field's scarecrows and skull plant.
        {"enemy_attack_grenade_throw", 0.7f, 0.1f}, {"boss_tank_cannon", 0.9f, 0.05f},
        {"enemy_attack_projectile_fireball", 0.8f, 0.1f},
        // The fort's soldiers.
        {"soldier_yell_explode", 0.8f, 0.1f}, {"suctioncup", 0.5f, 0.0f},
        // The cellar: the slime, the skeleton and the rat.
        {"gesture_gulp", 0.7f, 0.1f}, {"enemy_destroyed_hollow_bones", 0.8f, 0.1f}, {"explode_wooden", 0.8f, 0.1f},
        {"bone_bounce", 0.5f, 0.15f}, {"enemy_vo_small_die", 0.7f, 0.1f}, {"rat_squeak", 0.5f, 0.2f},
        // The traps' room: the snake and the spike traps.
        {"enemy_vo_small_cry", 0.7f, 0.1f}, {"stabbing_spikes", 0.8f, 0.05f}, {"whoosh_sharp_short", 0.6f, 0.1f},
        {"whoosh_muted_short", 0.6f, 0.1f},
        // The den's lobster man, wolf and naga.
        {"wolf_growl_01", 0.7f, 0.1f}, {"wolf_growl_02", 0.7f, 0.1f}, {"wolf_growl_03", 0.7f, 0.1f},
        {"wolf_bound", 0.6f, 0.1f}, {"wolf_die_man", 0.8f, 0.05f}, {"naga_land", 0.7f, 0.1f}, {"naga_die", 0.8f, 0.05f},
        // Pickups and chests.
        {"pickup_gem_small", 0.8f, 0.05f}, {"pickup_gem_med", 0.8f, 0.05f}, {"heart_small", 0.8f, 0.0f},
        {"heart_large", 0.8f, 0.0f}, {"item_bounce_chest", 0.6f, 0.1f}, {"treasure_chest_unlock", 0.8f, 0.0f},
        // The crypt: the bat girl, the fake grave and the harem guard.
        {"explode_rocks", 0.9f, 0.1f}, {"enemy_attack_blade", 0.7f, 0.1f}, {"knight_blade_stab", 0.8f, 0.0f},
        {"player_puffy_cloud_strike", 0.6f, 0.1f}, {"Die_Human_Girl", 0.8f, 0.05f},
        {"enemy_attack_hugeburst", 0.8f, 0.0f}, {"env_energy_spooky", 0.6f, 0.0f}, {"gesture_perkup", 0.6f, 0.1f},
        {"enemy_fireball", 0.7f, 0.1f},
        // The armory: the dying harem soldier's cry.
        {"tavessa_fall_into_pit_02", 0.8f, 0.05f},
        // The bog: the muck and the warble flop.
        {"whoosh_very_short", 0.6f, 0.1f}, {"gesture_faceslap1", 0.7f, 0.1f}, {"impact_small_slap", 0.7f, 0.1f},
        {"enemy_generic_jump", 0.7f, 0.1f}, {"muckgal_hang", 0.7f, 0.1f}, {"muckgal_retreat", 0.7f, 0.1f},
        // The cove: the reaper, the log, the octos, the mermaid and the water dragon.
        {"reaper_appear", 0.6f, 0.05f}, {"reaper_disappear", 0.6f, 0.05f}, {"reaper_die", 0.8f, 0.0f},
        {"player_backdash", 0.6f, 0.1f}, {"octo_die", 0.7f, 0.1f},
        {"enemy_vo_water_hurt", 0.7f, 0.05f}, {"enemy_attack_magic_bubbly", 0.6f, 0.1f},
        {"attack_bubble_pop", 0.6f, 0.1f}, {"w_dragon_emerge", 0.8f, 0.0f}, {"w_dragon_retract", 0.7f, 0.0f},
        // The cistern: the mummy's cry, the skull's dazed birds, the wet man's voice and charge.
        {"mumi_die", 0.8f, 0.05f}, {"gesture_dazed_birds", 0.6f, 0.1f}, {"enemy_vo_med_hurt", 0.7f, 0.1f},
        {"enemy_vo_med_hurt_2", 0.7f, 0.1f}, {"player_launch_fireball", 0.8f, 0.05f},
        // The grove: the mantis, the scorp gal and the spider's thread.
        {"maw_chew", 0.7f, 0.1f}, {"whoosh_short", 0.6f, 0.1f}, {"scorpgal_slice", 0.7f, 0.1f},
        {"scorpgal_block", 0.7f, 0.05f}, {"scorpgal_die", 0.8f, 0.05f}, {"menu_equip_dragged", 0.6f, 0.1f},
        {"tavessa_pain_grunt_01", 0.7f, 0.1f}, {"enemy_move_skid", 0.5f, 0.1f},
        // The graveyard: the zombies, the pincher, the vinepot and the tongue dropper.
        {"zombie_emerge", 0.7f, 0.1f}, {"Die_Monster_Girl", 0.7f, 0.05f}, {"gesture_rrrrrrrrip", 0.7f, 0.1f},
        {"attack_plant_spit", 0.7f, 0.1f}, {"enemy_lobs_out_2", 0.7f, 0.1f}, {"enemy_attack_dinky_laser", 0.5f, 0.1f},
    })))));
    // The outermost helper's result is returned by every call.
    return rows;
}

// The volume list, built on the first call and shared afterwards. Only the entries are built here;
// every file's bytes are still made later, when written.
const std::vector<SampleVolume>& sampleVolumes()
{
    // buildVolumes runs at most once, on the first call.
    static const std::vector<SampleVolume> volumes = buildVolumes();
    // A reference to the static list, so callers do not copy the volumes.
    return volumes;
}

// Writes every volume into directory, then the listing. Each volume's files are made in order,
// packed under the volume's name and written to directory/name. The first failure throws, and any
// volumes already written stay on disk.
void writeSampleData(const std::string& directory)
{
    // Errors come back here instead of as a filesystem exception, so they can be reported in this
    // file's own message.
    std::error_code error;
    // Creates any missing parents too. A directory that already exists is not an error.
    std::filesystem::create_directories(directory, error);
    // Only a real failure to create the directory reaches the throw.
    if (error)
        Zentrel::throwExceptionf("Cannot create the directory \"%s\" - %s", directory.c_str(), error.message().c_str());
    // The listing's header line, followed by one line per volume and one indented line per file.
    std::string listing = "Sample data: each volume and the files it holds.\n";
    // Volumes are written in sampleVolumes() order, which is also the listing's order.
    for (const SampleVolume& volume : sampleVolumes())
    {
        // Filled fresh for each volume, so no file carries over to the next.
        std::vector<datakit::VolumeFile> files;
        // Example: "Boot.vol" adds the line "Boot.vol", then "  Global.cfg", "  SoundMix.text" and
        // "  MouseCursor.image".
        listing += volume.name + "\n";
        // Files keep the order of the volume's list, both in the packed volume and in the listing.
        for (const SampleFile& file : volume.files)
        {
            // Every file's bytes are made here. A maker that throws, such as sheetFile's for an
            // unknown sheet, stops the whole write at this file.
            files.push_back({file.name, file.make(), {}});
            // Two spaces of indent set a file apart from its volume's name.
            listing += "  " + file.name + "\n";
        }
        // Fresh options for each volume.
        datakit::VolumeOptions options;
        // Each volume is packed under its own name.
        options.name = volume.name;
        options.level = 9;
        // The file on disk has the volume's name, inside directory.
        const std::string path = (std::filesystem::path(directory) / volume.name).string();
        // Only the packed file's bytes are written. A write that reports failure throws with the
        // path.
        if (!datakit::writeFileBytes(path, datakit::writeVolume(files, options).file))
            Zentrel::throwExceptionf("Cannot write \"%s\"", path.c_str());
    }
    // Written last, so a listing on disk means every volume before it was written.
    const std::string path = (std::filesystem::path(directory) / kListingName).string();
    // The listing is stored as its raw bytes, with the same failure check as the volumes.
    if (!datakit::writeFileBytes(path, Bytes(listing.begin(), listing.end())))
        Zentrel::throwExceptionf("Cannot write \"%s\"", path.c_str());
}

} // namespace sample_data
