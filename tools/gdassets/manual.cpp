// doc/rules.html, the players' manual, with its pictures cut from the same
// Cells the game draws; the same manual in each language the game speaks
// (doc/rules.de.html, ...), which FULL MANUAL opens in that language.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gdassets/sheet.h"

namespace {
// The pictures and level characters of the entries, in the order of the
// texts below.
struct Entry {
    int cell;
    const char* keys;  // level characters, for level authors
};

const Entry OBJECTS[] = {
    {72, "0 1 2 Z Y"}, {73, "- V W a b c"}, {1, "+ e&ndash;l q v&ndash;y 5&ndash;8"},
    {3, "X A"},        {68, "*"},           {28, "N"},
    {74, "J"},         {66, "B"},           {69, "E"},
    {79, "O"},         {84, "T"},           {82, "@ R"},
    {83, "#"},         {67, "C"},           {80, "P"},
    {214, "%"},        {210, "&amp;"},
};
constexpr size_t OBJECT_COUNT = sizeof OBJECTS / sizeof OBJECTS[0];

const Entry MONSTERS[] = {{150, "n"}, {156, "o"}, {162, "p"}, {168, "m"}};
constexpr size_t MONSTER_COUNT = sizeof MONSTERS / sizeof MONSTERS[0];

struct ManualText {
    const char* lang;
    const char* file;
    const char* title;
    const char* objectNames[OBJECT_COUNT];
    const char* objectTexts[OBJECT_COUNT];
    const char* monsterNames[MONSTER_COUNT];
    const char* monsterTexts[MONSTER_COUNT];
    const char* intro;     // the goal, the controls, before the objects
    const char* monsters;  // before the monsters
    const char* rest;      // after them
};

// The manual's words in each language the game speaks. @N@ stands for the
// picture of Cell N; the pictures and the level characters are shared.
const ManualText MANUALS[] = {
    {"en",
     "rules.html",
     "Gleamdeep - how to play",
     {"Crystals", "Soil", "Walls", "Hard walls", "Rock", "Roller", "Crate", "Brittle wall", "Crystal seed",
      "Glass block", "Powder keg", "Acid tank", "Chalk block", "Ice slab", "Teleporter", "Piston",
      "Gravity switch"},
     {"Walk into a crystal to collect it. Crystals fall and roll off round things, just like rocks, and a "
      "falling crystal is just as deadly.",
      "Dig through it by walking into it. Soil holds up everything above it.",
      "Solid rock, brickwork or basalt. They never move.",
      "Like walls, but even a crystal burst leaves them alone. Only an explosion breaks them.",
      "Falls when nothing holds it, rolls off other rocks and crystals. Push it sideways when the cell "
      "behind it is free. A rock that lands on you is the end.",
      "A stone wheel. Push it once and it rolls on until something stops it, breaking brittle walls and "
      "anyone in its way.",
      "Push it in any direction. It lands gently: brittle walls and crystal seeds stay as they are under it.",
      "Cracked sandstone. Breaks when something heavy lands on it, when a roller hits it, or in an "
      "explosion.",
      "A geode. Drop something on it (or blow it up) and a new crystal grows in its place.",
      "Heavy and flat: nothing rolls off it. Bump into it and it shatters.",
      "Explodes a quarter of a second after something lands on it or an explosion reaches it, and takes its "
      "four neighbours with it. Kegs set each other off.",
      "Heavy and flat. When it comes to rest next to a chalk block, both dissolve.",
      "Solid, until an acid tank lands or slides beside it.",
      "Whatever slides onto it keeps sliding the same way while the way is free.",
      "Something that lands or slides onto the pad vanishes and appears at the pad's target, hangs there a "
      "moment, then falls.",
      "Lifts whatever comes to rest on it by one cell, and sinks back when the load is gone.",
      "Bump into it: half a second later the whole level turns upside down. You and the monsters stay where "
      "you are."},
     {"Rock-beetle", "Ruby jelly", "Crystal urchin", "Wisp"},
     {"Crawls along the walls. Crushed, it takes the brittle walls around it along.",
      "Crawls along the walls. Crushed, it leaves its ruby behind.",
      "Crawls along the walls. Crushed, it bursts and turns the cells around it into crystals.",
      "Crawls along the walls. Crushed, it simply fades away."},
     R"(<h2>The goal</h2>
<p>Deep under the hills the caves glitter with crystals. Guide your prospector
@301@ or @321@ through each cave and collect as many crystals as the
cave asks for. The row of crystals at the bottom of the screen shows how many are still
needed @72s@ and how many you have @77s@. As soon as you have enough, the next
cave of the scenario opens.</p>
<p>Watch out: falling rocks and crystals, rollers and the monsters of the deep are
deadly @75@. When you are caught you may try the cave again,
load your quick save or go back to the main menu.</p>
<h2>Controls</h2>
<table>
<tr><td><kbd>&larr;</kbd> <kbd>&uarr;</kbd> <kbd>&rarr;</kbd> <kbd>&darr;</kbd></td><td>walk, dig, push, collect; move through the menus</td></tr>
<tr><td><kbd>Enter</kbd> / mouse click</td><td>choose a menu entry</td></tr>
<tr><td><kbd>Esc</kbd></td><td>the game menu (resume, load, save, restart, main menu); back in menus</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd> / <kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>quick save / load the quick save</td></tr>
<tr><td><kbd>Backspace</kbd> (held)</td><td>rewind the cave; let go to play on from there</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>Enter</kbd></td><td>window or full screen</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>+</kbd> / <kbd>Alt</kbd>+<kbd>-</kbd></td><td>a larger / smaller window</td></tr>
<tr><td><kbd>F10</kbd></td><td>quit</td></tr>
</table>
<p>Every key can be changed in OPTIONS, MORE OPTIONS, CONTROLS; a gamepad works too.</p>
<p>Walk against a rock, a wheel, a keg, a glass block or an acid tank to push it sideways
(the cell behind it must be free); crates can be pushed in every direction. Bumping into
something that will not move is a harmless poke - unless it is a glass block or a gravity
switch.</p>
<h2>What you will find</h2>
<p>Grey letters are the level-file characters, for those who build their own caves.</p>
)",
     R"(<h2>Monsters</h2>
<p>Monsters keep a wall on their right and never stop. They do not hunt you, but touching
one is fatal. They also hold up whatever falls onto them - until it lands: drop a rock or
a crystal on a monster to crush it. What is left depends on the monster.</p>
)",
     R"(<h2>Scenarios and progress</h2>
<p>Choose one of seven scenarios: easy, medium, hard, three further packs and your own caves. In the level
list a tick marks each cave you have finished, a star the next one to play and a grey stone
the others; you may start any cave of the list. Finished caves stay marked the next time you
play, because the game writes your progress back into the scenario's list.</p>
<h2>Your own caves</h2>
<p>Start <code>gleamdeep-editor</code> beside the game to build caves of your own: paint with
the mouse from a palette of every kind, play the cave at once with <kbd>F5</kbd> and ask with
<kbd>F6</kbd> whether it can be finished; the editor searches and shows you the way. Every cave
you save appears in the seventh scenario, MY LEVELS, with its progress kept like the others.
<kbd>F1</kbd> in the editor lists every key.</p>
<h2>Saving</h2>
<p>Press <kbd>Ctrl</kbd>+<kbd>S</kbd> (or choose SAVE in the game menu) to keep the cave
exactly as it is, monsters and all; <kbd>Ctrl</kbd>+<kbd>L</kbd> or LOAD brings it back.
There is one quick save; saving again replaces it. A restored cave keeps its music and its
decorations.</p>
<h2>Rewind, records and solutions</h2>
<p>Hold <kbd>Backspace</kbd> to rewind the cave, a move at a time; stretches where nothing
moved pass at once. Let go to play on from there. For every cave you finish the game keeps
your fewest steps and your best time, and shows them when the cave is done. SHOW SOLUTION
in the game menu plays a stored solution of the cave before your eyes; any key hands the
cave back to you.</p>
<h2>Options</h2>
<p>In OPTIONS choose the man or the woman, music on or off, window or full
screen and the volumes. MORE OPTIONS holds the controls, the step and time count during
play, the colour marks (a shape on every crystal and on every red or green thing, for
players who cannot tell red from green) and the language.</p>
)"},
    {"de",
     "rules.de.html",
     "Gleamdeep - so wird gespielt",
     {"Kristalle", "Erde", "Mauern", "Harte Mauern", "Fels", "Walze", "Kiste", "Morsche Mauer",
      "Kristallkeim", "Glasblock", "Pulverfass", "Säuretank", "Kreideblock", "Eisplatte", "Teleporter",
      "Kolben", "Schwerkraftschalter"},
     {"Geh in einen Kristall hinein, um ihn einzusammeln. Kristalle fallen und rollen von Rundem ab wie "
      "Felsen, und ein fallender Kristall ist genauso tödlich.",
      "Geh hinein, um dich durchzugraben. Erde trägt alles, was darauf liegt.",
      "Fester Fels, Mauerwerk oder Basalt. Sie bewegen sich nie.",
      "Wie Mauern, doch selbst ein Kristallausbruch lässt sie stehen. Nur eine Explosion bricht sie.",
      "Fällt, wenn nichts ihn hält, und rollt von anderen Felsen und Kristallen ab. Du kannst ihn seitwärts "
      "schieben, wenn das Feld dahinter frei ist. Ein Fels, der auf dir landet, ist das Ende.",
      "Ein Steinrad. Einmal angeschoben, rollt es weiter, bis es aufgehalten wird, und zerbricht dabei "
      "morsche Mauern und jeden, der im Weg steht.",
      "Lässt sich in jede Richtung schieben. Sie landet sanft: Morsche Mauern und Kristallkeime unter ihr "
      "bleiben, wie sie sind.",
      "Rissiger Sandstein. Bricht, wenn etwas Schweres darauf fällt, eine Walze dagegenrollt oder etwas "
      "explodiert.",
      "Eine Geode. Lass etwas darauf fallen (oder sprenge sie), und an ihrer Stelle wächst ein neuer "
      "Kristall.",
      "Schwer und flach: Nichts rollt von ihm ab. Stößt du dagegen, zerspringt er.",
      "Explodiert eine Viertelsekunde, nachdem etwas darauf gelandet ist oder eine Explosion es erreicht, "
      "und reißt seine vier Nachbarn mit. Fässer zünden einander.",
      "Schwer und flach. Kommt er neben einem Kreideblock zur Ruhe, lösen sich beide auf.",
      "Fest, bis ein Säuretank neben ihm landet oder hingleitet.",
      "Was darauf gleitet, gleitet in dieselbe Richtung weiter, solange der Weg frei ist.",
      "Was auf der Platte landet oder darauf gleitet, verschwindet und erscheint am Ziel der Platte, schwebt "
      "dort einen Moment und fällt dann.",
      "Hebt alles, was auf ihm zur Ruhe kommt, um ein Feld an und sinkt zurück, wenn die Last fort ist.",
      "Stoß dagegen: Eine halbe Sekunde später steht die ganze Höhle kopf. Du und die Monster bleiben, wo "
      "ihr seid."},
     {"Felskäfer", "Rubinqualle", "Kristalligel", "Irrlicht"},
     {"Kriecht an den Wänden entlang. Zerquetscht reißt er die morschen Mauern um sich mit.",
      "Kriecht an den Wänden entlang. Zerquetscht lässt sie ihren Rubin zurück.",
      "Kriecht an den Wänden entlang. Zerquetscht platzt er und macht die Felder um sich zu Kristallen.",
      "Kriecht an den Wänden entlang. Zerquetscht verlischt es einfach."},
     R"(<h2>Das Ziel</h2>
<p>Tief unter den Hügeln glitzern die Höhlen voller Kristalle. Führe deinen Schürfer
@301@ oder deine Schürferin @321@ durch jede Höhle und sammle so viele Kristalle, wie
die Höhle verlangt. Die Kristallreihe unten am Bildschirm zeigt, wie viele noch
fehlen @72s@ und wie viele du schon hast @77s@. Sobald du genug hast, öffnet sich die
nächste Höhle des Szenarios.</p>
<p>Vorsicht: Fallende Felsen und Kristalle, rollende Walzen und die Monster der Tiefe sind
tödlich @75@. Hat es dich erwischt, kannst du die Höhle noch einmal versuchen, deinen
Schnellspeicherstand laden oder ins Hauptmenü zurückkehren.</p>
<h2>Steuerung</h2>
<table>
<tr><td><kbd>&larr;</kbd> <kbd>&uarr;</kbd> <kbd>&rarr;</kbd> <kbd>&darr;</kbd></td><td>gehen, graben, schieben, sammeln; durch die Menüs wandern</td></tr>
<tr><td><kbd>Enter</kbd> / Mausklick</td><td>einen Menüpunkt wählen</td></tr>
<tr><td><kbd>Esc</kbd></td><td>das Spielmenü (weiter, laden, speichern, neu starten, Hauptmenü); in Menüs zurück</td></tr>
<tr><td><kbd>Strg</kbd>+<kbd>S</kbd> / <kbd>Strg</kbd>+<kbd>L</kbd></td><td>schnell speichern / den Schnellspeicherstand laden</td></tr>
<tr><td><kbd>Rücktaste</kbd> (halten)</td><td>die Höhle zurückspulen; loslassen, um von dort weiterzuspielen</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>Enter</kbd></td><td>Fenster oder Vollbild</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>+</kbd> / <kbd>Alt</kbd>+<kbd>-</kbd></td><td>größeres / kleineres Fenster</td></tr>
<tr><td><kbd>F10</kbd></td><td>beenden</td></tr>
</table>
<p>Jede Taste lässt sich unter OPTIONEN, WEITERE OPTIONEN, STEUERUNG ändern; auch ein Gamepad funktioniert.</p>
<p>Geh gegen einen Fels, eine Walze, ein Fass, einen Glasblock oder einen Säuretank, um ihn
seitwärts zu schieben (das Feld dahinter muss frei sein); Kisten lassen sich in jede Richtung
schieben. Gegen etwas zu stoßen, das sich nicht bewegt, schadet nicht - außer bei einem
Glasblock oder einem Schwerkraftschalter.</p>
<h2>Was du findest</h2>
<p>Die grauen Zeichen sind die Zeichen der Leveldateien, für alle, die eigene Höhlen bauen.</p>
)",
     R"(<h2>Monster</h2>
<p>Monster halten sich immer mit der rechten Seite an einer Wand und bleiben nie stehen. Sie
jagen dich nicht, doch eine Berührung ist tödlich. Was auf sie fällt, tragen sie - bis es
landet: Lass einen Fels oder Kristall auf ein Monster fallen, um es zu zerquetschen. Was
übrig bleibt, hängt vom Monster ab.</p>
)",
     R"(<h2>Szenarien und Fortschritt</h2>
<p>Wähle eines von sieben Szenarien: leicht, mittel, schwer, drei weitere Sammlungen und deine
eigenen Höhlen. In der Levelliste markiert ein Haken jede geschaffte Höhle, ein Stern die
nächste und ein grauer Stein die übrigen; du darfst jede Höhle der Liste beginnen. Geschaffte
Höhlen bleiben auch beim nächsten Mal markiert, denn das Spiel schreibt deinen Fortschritt in
die Liste des Szenarios zurück.</p>
<h2>Eigene Höhlen</h2>
<p>Starte <code>gleamdeep-editor</code> neben dem Spiel, um eigene Höhlen zu bauen: Male mit der
Maus aus einer Palette aller Arten, spiele die Höhle sofort mit <kbd>F5</kbd> und frage mit
<kbd>F6</kbd>, ob sie sich schaffen lässt; der Editor sucht und zeigt dir den Weg. Jede
gespeicherte Höhle erscheint im siebten Szenario, MEINE LEVELS, und ihr Fortschritt wird wie bei
den anderen festgehalten. <kbd>F1</kbd> im Editor zeigt alle Tasten.</p>
<h2>Speichern</h2>
<p>Drücke <kbd>Strg</kbd>+<kbd>S</kbd> (oder wähle SPEICHERN im Spielmenü), um die Höhle genau
so festzuhalten, wie sie ist, samt Monstern; <kbd>Strg</kbd>+<kbd>L</kbd> oder LADEN holt sie
zurück. Es gibt einen Schnellspeicherstand; erneutes Speichern ersetzt ihn. Eine geladene Höhle
behält ihre Musik und ihre Verzierungen.</p>
<h2>Zurückspulen, Rekorde und Lösungen</h2>
<p>Halte die <kbd>Rücktaste</kbd> gedrückt, um die Höhle Zug um Zug zurückzuspulen; Strecken,
in denen sich nichts bewegt hat, sind im Nu vorbei. Lass los, und du spielst von dort weiter.
Für jede geschaffte Höhle merkt sich das Spiel deine wenigsten Schritte und deine beste Zeit
und zeigt sie, sobald die Höhle geschafft ist. LÖSUNG ZEIGEN im Spielmenü spielt dir eine
gespeicherte Lösung der Höhle vor; jede Taste gibt dir die Höhle zurück.</p>
<h2>Optionen</h2>
<p>Unter OPTIONEN wählst du den Schürfer oder die Schürferin, Musik an oder aus, Fenster
oder Vollbild und die Lautstärken. WEITERE OPTIONEN enthält die Steuerung, die Anzeige von
Schritten und Zeit beim Spielen, die Farbhilfe (ein Zeichen auf jedem Kristall und auf allem
Roten und Grünen, für alle, die Rot und Grün schwer unterscheiden) und die Sprache.</p>
)"},
    {"fr",
     "rules.fr.html",
     "Gleamdeep - comment jouer",
     {"Cristaux", "Terre", "Murs", "Murs durs", "Rocher", "Rouleau", "Caisse", "Mur fragile",
      "Germe de cristal", "Bloc de verre", "Baril de poudre", "Cuve d'acide", "Bloc de craie",
      "Plaque de glace", "Téléporteur", "Piston", "Inverseur de gravité"},
     {"Marchez sur un cristal pour le ramasser. Les cristaux tombent et roulent sur ce qui est rond, comme "
      "les rochers, et un cristal qui tombe est tout aussi mortel.",
      "Marchez dedans pour la creuser. La terre porte tout ce qui se trouve au-dessus.",
      "Roche, maçonnerie ou basalte. Ils ne bougent jamais.",
      "Comme les murs, mais même une gerbe de cristaux les épargne. Seule une explosion les brise.",
      "Tombe quand rien ne le retient et roule sur les autres rochers et les cristaux. Poussez-le de côté si "
      "la case derrière est libre. Un rocher qui vous tombe dessus, c'est la fin.",
      "Une roue de pierre. Poussée une fois, elle roule jusqu'à ce que quelque chose l'arrête, en brisant "
      "les murs fragiles et tout ce qui se trouve sur son chemin.",
      "Se pousse dans toutes les directions. Elle atterrit en douceur : les murs fragiles et les germes de "
      "cristal en dessous restent intacts.",
      "Du grès fissuré. Cède quand quelque chose de lourd tombe dessus, quand un rouleau le heurte ou dans "
      "une explosion.",
      "Une géode. Faites-y tomber quelque chose (ou faites-la sauter) et un nouveau cristal pousse à sa "
      "place.",
      "Lourd et plat : rien ne roule dessus. Heurtez-le et il vole en éclats.",
      "Explose un quart de seconde après que quelque chose est tombé dessus ou qu'une explosion l'atteint, "
      "et emporte ses quatre voisins. Les barils s'allument les uns les autres.",
      "Lourde et plate. Quand elle s'immobilise à côté d'un bloc de craie, les deux se dissolvent.",
      "Solide, jusqu'à ce qu'une cuve d'acide tombe ou glisse à côté.",
      "Ce qui glisse dessus continue dans la même direction tant que la voie est libre.",
      "Ce qui tombe ou glisse sur la plaque disparaît et réapparaît à sa cible, y reste suspendu un instant, "
      "puis tombe.",
      "Soulève d'une case ce qui vient s'y poser et redescend quand la charge est partie.",
      "Heurtez-le : une demi-seconde plus tard, toute la grotte se retourne. Vous et les monstres restez où "
      "vous êtes."},
     {"Scarabée de roche", "Gelée de rubis", "Oursin de cristal", "Feu follet"},
     {"Longe les murs. Écrasé, il emporte avec lui les murs fragiles qui l'entourent.",
      "Longe les murs. Écrasée, elle laisse son rubis derrière elle.",
      "Longe les murs. Écrasé, il éclate et change en cristaux les cases qui l'entourent.",
      "Longe les murs. Écrasé, il s'éteint tout simplement."},
     R"(<h2>Le but</h2>
<p>Sous les collines, les grottes scintillent de cristaux. Guidez votre prospecteur
@301@ ou votre prospectrice @321@ à travers chaque grotte et ramassez autant de cristaux
que la grotte en demande. La rangée de cristaux en bas de l'écran indique combien il en
manque encore @72s@ et combien vous en avez @77s@. Dès que vous en avez assez, la grotte
suivante du scénario s'ouvre.</p>
<p>Attention : les rochers et les cristaux qui tombent, les rouleaux et les monstres des
profondeurs sont mortels @75@. Une fois pris, vous pouvez retenter la grotte, charger votre
sauvegarde rapide ou revenir au menu principal.</p>
<h2>Commandes</h2>
<table>
<tr><td><kbd>&larr;</kbd> <kbd>&uarr;</kbd> <kbd>&rarr;</kbd> <kbd>&darr;</kbd></td><td>marcher, creuser, pousser, ramasser ; se déplacer dans les menus</td></tr>
<tr><td><kbd>Entrée</kbd> / clic</td><td>choisir une entrée de menu</td></tr>
<tr><td><kbd>Échap</kbd></td><td>le menu du jeu (reprendre, charger, sauver, recommencer, menu principal) ; retour dans les menus</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd> / <kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>sauvegarde rapide / charger la sauvegarde rapide</td></tr>
<tr><td><kbd>Retour arrière</kbd> (maintenu)</td><td>remonter le temps dans la grotte ; relâchez pour reprendre de là</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>Entrée</kbd></td><td>fenêtre ou plein écran</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>+</kbd> / <kbd>Alt</kbd>+<kbd>-</kbd></td><td>agrandir / réduire la fenêtre</td></tr>
<tr><td><kbd>F10</kbd></td><td>quitter</td></tr>
</table>
<p>Chaque touche se change dans OPTIONS, AUTRES OPTIONS, COMMANDES ; une manette fonctionne aussi.</p>
<p>Avancez contre un rocher, un rouleau, un baril, un bloc de verre ou une cuve d'acide pour
le pousser de côté (la case derrière doit être libre) ; les caisses se poussent dans toutes
les directions. Heurter ce qui ne bouge pas est sans danger - sauf s'il s'agit d'un bloc de
verre ou d'un inverseur de gravité.</p>
<h2>Ce que vous trouverez</h2>
<p>Les caractères gris sont ceux des fichiers de niveau, pour qui construit ses propres grottes.</p>
)",
     R"(<h2>Monstres</h2>
<p>Les monstres gardent toujours un mur à leur droite et ne s'arrêtent jamais. Ils ne vous
chassent pas, mais les toucher est mortel. Ils portent aussi ce qui leur tombe dessus -
jusqu'à ce que ça atterrisse : lâchez un rocher ou un cristal sur un monstre pour l'écraser.
Ce qui reste dépend du monstre.</p>
)",
     R"(<h2>Scénarios et progression</h2>
<p>Choisissez l'un des sept scénarios : facile, moyen, difficile, trois séries de plus et vos
propres grottes. Dans la liste des niveaux, une coche marque chaque grotte terminée, une étoile
la prochaine à jouer et une pierre grise les autres ; vous pouvez commencer n'importe quelle
grotte de la liste. Les grottes terminées restent marquées d'une partie à l'autre, car le jeu
inscrit votre progression dans la liste du scénario.</p>
<h2>Vos propres grottes</h2>
<p>Lancez <code>gleamdeep-editor</code> à côté du jeu pour construire vos grottes : peignez à la
souris à partir d'une palette de tous les éléments, jouez la grotte aussitôt avec <kbd>F5</kbd>
et demandez avec <kbd>F6</kbd> si elle peut être terminée ; l'éditeur cherche et vous montre le
chemin. Chaque grotte enregistrée apparaît dans le septième scénario, MES NIVEAUX, et sa
progression est gardée comme les autres. <kbd>F1</kbd> dans l'éditeur liste toutes les touches.</p>
<h2>Sauvegarder</h2>
<p>Appuyez sur <kbd>Ctrl</kbd>+<kbd>S</kbd> (ou choisissez SAUVER dans le menu du jeu) pour
garder la grotte exactement telle qu'elle est, monstres compris ; <kbd>Ctrl</kbd>+<kbd>L</kbd>
ou CHARGER la ramène. Il n'y a qu'une sauvegarde rapide ; sauvegarder à nouveau la remplace.
Une grotte rechargée garde sa musique et ses décorations.</p>
<h2>Remonter le temps, records et solutions</h2>
<p>Maintenez <kbd>Retour arrière</kbd> pour remonter la partie coup par coup ; les moments où
rien n'a bougé passent d'un trait. Relâchez pour rejouer à partir de là. Pour chaque grotte
terminée, le jeu garde votre plus petit nombre de pas et votre meilleur temps, et les affiche
à la fin de la grotte. VOIR LA SOLUTION, dans le menu du jeu, joue sous vos yeux une solution
enregistrée ; une touche quelconque vous rend la main.</p>
<h2>Options</h2>
<p>Dans OPTIONS, choisissez le prospecteur ou la prospectrice, la musique, la fenêtre ou le
plein écran et les volumes. AUTRES OPTIONS réunit les commandes, le compte des pas et du temps
pendant le jeu, l'aide couleurs (un signe sur chaque cristal et sur tout ce qui est rouge ou
vert, pour qui distingue mal le rouge du vert) et la langue.</p>
)"},
    {"es",
     "rules.es.html",
     "Gleamdeep - cómo se juega",
     {"Cristales", "Tierra", "Muros", "Muros duros", "Roca", "Rodillo", "Caja", "Muro frágil",
      "Semilla de cristal", "Bloque de vidrio", "Barril de pólvora", "Tanque de ácido", "Bloque de tiza",
      "Placa de hielo", "Teletransportador", "Pistón", "Interruptor de gravedad"},
     {"Entra en un cristal para recogerlo. Los cristales caen y ruedan sobre lo redondo igual que las rocas, "
      "y un cristal que cae es igual de mortal.",
      "Entra en ella para cavar. La tierra sostiene todo lo que tiene encima.",
      "Roca maciza, ladrillo o basalto. Nunca se mueven.",
      "Como los muros, pero ni un estallido de cristales les afecta. Solo una explosión los rompe.",
      "Cae cuando nada la sostiene y rueda sobre otras rocas y cristales. Empújala de lado si la casilla de "
      "detrás está libre. Una roca que te cae encima es el final.",
      "Una rueda de piedra. Empújala una vez y rodará hasta que algo la detenga, rompiendo muros frágiles y "
      "a quien se cruce en su camino.",
      "Se empuja en cualquier dirección. Cae con suavidad: los muros frágiles y las semillas de cristal de "
      "debajo quedan como están.",
      "Arenisca agrietada. Se rompe cuando algo pesado cae encima, cuando un rodillo choca con él o en una "
      "explosión.",
      "Una geoda. Deja caer algo encima (o hazla estallar) y en su lugar crecerá un cristal nuevo.",
      "Pesado y plano: nada rueda sobre él. Si chocas con él, se hace añicos.",
      "Estalla un cuarto de segundo después de que algo caiga encima o de que lo alcance una explosión, y se "
      "lleva consigo a sus cuatro vecinos. Los barriles se prenden unos a otros.",
      "Pesado y plano. Cuando se detiene junto a un bloque de tiza, ambos se disuelven.",
      "Sólido, hasta que un tanque de ácido cae o se desliza a su lado.",
      "Lo que se desliza sobre ella sigue en la misma dirección mientras el camino esté libre.",
      "Lo que cae o se desliza sobre la placa desaparece y aparece en su destino, se queda allí un momento y "
      "luego cae.",
      "Eleva una casilla lo que se detiene encima y vuelve a bajar cuando la carga se va.",
      "Choca con él: medio segundo después la cueva entera se pone patas arriba. Tú y los monstruos os "
      "quedáis donde estáis."},
     {"Escarabajo de roca", "Medusa de rubí", "Erizo de cristal", "Fuego fatuo"},
     {"Repta junto a los muros. Aplastado, se lleva consigo los muros frágiles de su alrededor.",
      "Repta junto a los muros. Aplastada, deja atrás su rubí.",
      "Repta junto a los muros. Aplastado, revienta y convierte en cristales las casillas que lo rodean.",
      "Repta junto a los muros. Aplastado, simplemente se desvanece."},
     R"(<h2>El objetivo</h2>
<p>Bajo las colinas, las cuevas brillan llenas de cristales. Guía a tu buscador @301@ o a tu
buscadora @321@ por cada cueva y recoge tantos cristales como pida la cueva. La fila de
cristales de la parte inferior de la pantalla muestra cuántos faltan @72s@ y cuántos tienes ya
@77s@. En cuanto tengas bastantes, se abre la siguiente cueva del escenario.</p>
<p>Cuidado: las rocas y los cristales que caen, las ruedas que ruedan y los monstruos de las
profundidades son mortales @75@. Si te atrapan, puedes volver a intentar la cueva, cargar tu
partida rápida o volver al menú principal.</p>
<h2>Controles</h2>
<table>
<tr><td><kbd>&larr;</kbd> <kbd>&uarr;</kbd> <kbd>&rarr;</kbd> <kbd>&darr;</kbd></td><td>andar, cavar, empujar, recoger; moverse por los menús</td></tr>
<tr><td><kbd>Intro</kbd> / clic</td><td>elegir una opción del menú</td></tr>
<tr><td><kbd>Esc</kbd></td><td>el menú del juego (seguir, cargar, guardar, reiniciar, menú principal); volver en los menús</td></tr>
<tr><td><kbd>Ctrl</kbd>+<kbd>S</kbd> / <kbd>Ctrl</kbd>+<kbd>L</kbd></td><td>guardado rápido / cargar la partida rápida</td></tr>
<tr><td><kbd>Retroceso</kbd> (mantenido)</td><td>rebobinar la cueva; suelta para seguir jugando desde ahí</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>Intro</kbd></td><td>ventana o pantalla completa</td></tr>
<tr><td><kbd>Alt</kbd>+<kbd>+</kbd> / <kbd>Alt</kbd>+<kbd>-</kbd></td><td>ventana más grande / más pequeña</td></tr>
<tr><td><kbd>F10</kbd></td><td>salir</td></tr>
</table>
<p>Todas las teclas se pueden cambiar en OPCIONES, MÁS OPCIONES, CONTROLES; también funciona un mando.</p>
<p>Camina contra una roca, un rodillo, un barril, un bloque de vidrio o un tanque de ácido
para empujarlo de lado (la casilla de detrás debe estar libre); las cajas se empujan en
cualquier dirección. Chocar con algo que no se mueve no hace daño, salvo si es un bloque de
vidrio o un interruptor de gravedad.</p>
<h2>Lo que encontrarás</h2>
<p>Las letras grises son los caracteres de los archivos de nivel, para quien construya sus propias cuevas.</p>
)",
     R"(<h2>Monstruos</h2>
<p>Los monstruos siempre llevan un muro a su derecha y nunca se paran. No te persiguen, pero
tocarlos es mortal. También sostienen lo que les cae encima, hasta que llega abajo: deja caer
una roca o un cristal sobre un monstruo para aplastarlo. Lo que queda depende del monstruo.</p>
)",
     R"(<h2>Escenarios y progreso</h2>
<p>Elige uno de los siete escenarios: fácil, medio, difícil, tres colecciones más y tus propias
cuevas. En la lista de niveles, una marca señala cada cueva terminada, una estrella la siguiente
y una piedra gris las demás; puedes empezar cualquier cueva de la lista. Las cuevas terminadas
siguen marcadas la próxima vez, porque el juego escribe tu progreso en la lista del escenario.</p>
<h2>Tus propias cuevas</h2>
<p>Inicia <code>gleamdeep-editor</code> junto al juego para construir tus cuevas: pinta con el
ratón a partir de una paleta con todos los elementos, juega la cueva al momento con
<kbd>F5</kbd> y pregunta con <kbd>F6</kbd> si se puede terminar; el editor busca y te enseña el
camino. Cada cueva que guardes aparece en el séptimo escenario, MIS NIVELES, y su progreso se
guarda como el de los demás. <kbd>F1</kbd> en el editor muestra todas las teclas.</p>
<h2>Guardar</h2>
<p>Pulsa <kbd>Ctrl</kbd>+<kbd>S</kbd> (o elige GUARDAR en el menú del juego) para conservar la
cueva tal como está, monstruos incluidos; <kbd>Ctrl</kbd>+<kbd>L</kbd> o CARGAR la recupera. Hay
una sola partida rápida; guardar de nuevo la sustituye. Una cueva recuperada conserva su música y
su decoración.</p>
<h2>Rebobinar, récords y soluciones</h2>
<p>Mantén pulsada la tecla de <kbd>Retroceso</kbd> para rebobinar la cueva jugada a jugada; los
ratos en los que nada se movió pasan de golpe. Suéltala y sigue jugando desde ahí. De cada
cueva que superas, el juego guarda tu menor número de pasos y tu mejor tiempo, y te los muestra
al terminarla. VER LA SOLUCIÓN, en el menú del juego, reproduce ante tus ojos una solución
guardada; cualquier tecla te devuelve la cueva.</p>
<h2>Opciones</h2>
<p>En OPCIONES eliges al buscador o a la buscadora, la música, ventana o pantalla completa y
los volúmenes. MÁS OPCIONES reúne los controles, la cuenta de pasos y tiempo durante la partida,
las marcas de color (una forma en cada cristal y en todo lo rojo o verde, para quien distingue
mal el rojo del verde) y el idioma.</p>
)"},
};

// The path is relative to the doc directory. It serves both as the link in the page and, with the
// output directory in front, as the name of the written file, so the two cannot drift apart. The
// number is padded to three digits: 72 gives img/cell072.png. The buffer has room for any int.
std::string imgName(int cell) {
    char b[32];
    std::snprintf(b, sizeof b, "img/cell%03d.png", cell);
    return b;
}

// "@301@" is the picture of Cell 301 at 40 pixels, "@72s@" a small one.
std::string pictures(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = text.find('@', i);
        size_t end = at == std::string::npos ? at : text.find('@', at + 1);
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, at - i);
        std::string tag = text.substr(at + 1, end - at - 1);
        const bool small = !tag.empty() && tag.back() == 's';
        if (small) tag.pop_back();
        out += "<img src=\"" + imgName(std::stoi(tag)) + "\" alt=\"\" width=" + (small ? "24" : "40") + ">";
        i = end + 1;
    }
    return out;
}

void rows(std::string& h, const Entry* e, const char* const* names, const char* const* texts, size_t n) {
    h += "<table>\n";
    for (size_t i = 0; i < n; i++) {
        h += "<tr><td class=pic><img src=\"" + imgName(e[i].cell) + "\" alt=\"\"></td><td><b>";
        h += names[i];
        h += "</b> <span class=key>";
        h += e[i].keys;
        h += "</span><br>";
        h += texts[i];
        h += "</td></tr>\n";
    }
    h += "</table>\n";
}

const char* HEAD = R"(<!DOCTYPE html>
<html lang="@LANG@"><head><meta charset="utf-8"><title>@TITLE@</title>
<style>
body{background:#0b0c14;color:#e8e2d4;font:16px/1.5 sans-serif;max-width:820px;margin:2em auto;padding:0 1em}
h1,h2{color:#ffc860} h1 img{max-width:100%} a{color:#8fd0ff}
table{border-collapse:collapse;width:100%} td{padding:6px 10px;vertical-align:middle;border-bottom:1px solid #262838}
td.pic{width:96px;text-align:center;background:#000} td.pic img{image-rendering:pixelated;width:80px}
.key{color:#8a8fa8;font-family:monospace;font-size:13px} kbd{background:#262838;border-radius:3px;padding:1px 6px}
</style></head><body>
)";

std::string replaced(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}
}  // namespace

int writeManual(const std::string& outDir) {
    std::vector<int> cells = {202, 301, 321, 75, 72, 77};
    for (const Entry& e : OBJECTS) cells.push_back(e.cell);
    for (const Entry& e : MONSTERS) cells.push_back(e.cell);
    bool ok = true;
    for (int c : cells) {
        Image img = renderCell(c);
        if (img.h == 80) {  // pistons: only their own cell and the plate
            Image cut(40, 48);
            for (int y = 0; y < 48; y++)
                for (int x = 0; x < 40; x++) cut.at(x, y) = img.at(x, y + 32);
            img = cut;
        }
        ok &= writePng(outDir + "/doc/" + imgName(c), img);
    }
    for (const ManualText& m : MANUALS) {
        std::string h = replaced(replaced(HEAD, "@LANG@", m.lang), "@TITLE@", m.title);
        h += "<h1><img src=\"" + imgName(202) + "\" alt=\"Gleamdeep\"></h1>\n";
        h += pictures(m.intro);
        rows(h, OBJECTS, m.objectNames, m.objectTexts, OBJECT_COUNT);
        h += m.monsters;
        rows(h, MONSTERS, m.monsterNames, m.monsterTexts, MONSTER_COUNT);
        h += m.rest;
        h += "</body></html>\n";
        ok &= writeText(outDir + "/doc/" + m.file, h);
    }
    return ok ? 0 : 1;
}
