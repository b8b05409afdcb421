// The phrase tables of the chart-object explanations: index n is the same
// word in every language, and the sentence rules pick words by index (some
// by an attribute value plus a base). Texts are kept exactly as the rules
// print them, a backslash before an apostrophe included.

#include "engine/portrayal/lucidor_tables.h"

namespace Orvane {

// clang-format off
const char* const lcr_engTable[kLucidorPhraseCount] = {  // English
    ".",  // 0
    "Abbreviated description:",  // 1
    "light",  // 2
    "a period of",  // 3
    "seconds",  // 4
    "a range of",  // 5
    "miles",  // 6
    "fixed light",  // 7
    "fog signal",  // 8
    "daymark",  // 9
    "topmark",  // 10
    "having",  // 11
    "with",  // 12
    "and",  // 13
    "-",  // 14
    "white",  // 15
    "black",  // 16
    "red",  // 17
    "green",  // 18
    "blue",  // 19
    "yellow",  // 20
    "grey",  // 21
    "brown",  // 22
    "amber",  // 23
    "violet",  // 24
    "orange",  // 25
    "magenta",  // 26
    "pink",  // 27
    "white",  // 28
    "black",  // 29
    "red",  // 30
    "green",  // 31
    "blue",  // 32
    "yellow",  // 33
    "grey",  // 34
    "brown",  // 35
    "amber",  // 36
    "violet",  // 37
    "orange",  // 38
    "magenta",  // 39
    "pink",  // 40
    "white",  // 41
    "black",  // 42
    "red",  // 43
    "green",  // 44
    "blue",  // 45
    "yellow",  // 46
    "grey",  // 47
    "brown",  // 48
    "amber",  // 49
    "violet",  // 50
    "orange",  // 51
    "magenta",  // 52
    "pink",  // 53
    "white",  // 54
    "black",  // 55
    "red",  // 56
    "green",  // 57
    "blue",  // 58
    "yellow",  // 59
    "grey",  // 60
    "brown",  // 61
    "amber",  // 62
    "violet",  // 63
    "orange",  // 64
    "magenta",  // 65
    "pink",  // 66
    "white",  // 67
    "black",  // 68
    "red",  // 69
    "green",  // 70
    "blue",  // 71
    "yellow",  // 72
    "grey",  // 73
    "brown",  // 74
    "amber",  // 75
    "violet",  // 76
    "orange",  // 77
    "magenta",  // 78
    "pink",  // 79
    "white",  // 80
    "black",  // 81
    "red",  // 82
    "green",  // 83
    "blue",  // 84
    "yellow",  // 85
    "grey",  // 86
    "brown",  // 87
    "amber",  // 88
    "violet",  // 89
    "orange",  // 90
    "magenta",  // 91
    "pink",  // 92
    "flashing",  // 93
    "long-flashing",  // 94
    "quick-flashing",  // 95
    "very quick-flashing",  // 96
    "ultra quick-flashing",  // 97
    "isophase",  // 98
    "occulting",  // 99
    "interrupted quick-flashing",  // 100
    "interrupted very quick-flashing",  // 101
    "interrupted ultra quick-flashing",  // 102
    "Morse code",  // 103
    "fixed/flashing",  // 104
    "flashing/long-flashing",  // 105
    "occulting/flashing",  // 106
    "fixed/long-flashing",  // 107
    "occulting alternating",  // 108
    "long-flashing alternating",  // 109
    "flash alternating",  // 110
    "group alternating",  // 111
    "quick-flashing plus long flashing",  // 112
    "very quick-flashing plus long-flashing",  // 113
    "ultra quick-flashing plus long-flashing",  // 114
    "alternating",  // 115
    "fixed and alternating flashing",  // 116
    "an explosive",  // 117
    "a diaphone as",  // 118
    "a siren as",  // 119
    "a nautophone as",  // 120
    "a reed as",  // 121
    "a tyfon as",  // 122
    "a bell as",  // 123
    "a whistle as",  // 124
    "a gong as",  // 125
    "a horn as",  // 126
    "cardinal buoy",  // 127
    "installation buoy",  // 128
    "caution buoy",  // 129
    "lateral buoy",  // 130
    "safe water buoy",  // 131
    "special purpose buoy",  // 132
    "cardinal beacon",  // 133
    "caution beacon",  // 134
    "lateral beacon",  // 135
    "safe water beacon",  // 136
    "special purpose beacon",  // 137
    "Keep North",  // 138
    "Keep East",  // 139
    "Keep South",  // 140
    "Keep West",  // 141
    "dolphin (mooring/warping facility)",  // 142
    "deviation dolphin (mooring/warping facility)",  // 143
    "bollard",  // 144
    "tie-up wall (mooring/warping facility)",  // 145
    "post or pile (mooring/warping facility)",  // 146
    "chain/wire (mooring/warping facility)",  // 147
    "mooring buoy",  // 148
    "(nun, i.e.conical shape)",  // 149
    "(can, i.e. cylindrical shape)",  // 150
    "(shape: spherical)",  // 151
    "(shape: pillar)",  // 152
    "(shape: spar)",  // 153
    "(shape: barrel)",  // 154
    "(super-buoy)",  // 155
    "(ice buoy)",  // 156
    "(stake, pole, perch or post)",  // 157
    "(withy)",  // 158
    "(shape: tower)",  // 159
    "(shape: lattice)",  // 160
    "(shape: pile)",  // 161
    "(shape: cairn)",  // 162
    "(buoyant)",  // 163
    "; shape: cone, point up",  // 164
    "; shape: cone, point down",  // 165
    "; shape: sphere",  // 166
    "; shape: two spheres",  // 167
    "; shape: cylinder (can)",  // 168
    "; shape: board",  // 169
    ", X-shape (St. Andrew\\'s cross)",  // 170
    "; shape: upright cross (St George\\'s cross)",  // 171
    "; shape: cube, point up",  // 172
    "; shape:two cones, point to point",  // 173
    "; shape: two cones, base to base",  // 174
    "; shape: rhombus (diamond)",  // 175
    "; shape: two cones (points upward)",  // 176
    "; shape: two cones (points downward)",  // 177
    "; shape: besom, point up (broom or perch)",  // 178
    "; shape: besom, point down (broom or perch)",  // 179
    "; shape: flag",  // 180
    "; shape: sphere over rhombus",  // 181
    "; shape: square",  // 182
    "; shape: horizontal rectangle,",  // 183
    "; shape: vertical rectangle",  // 184
    "; shape: trapezium, up",  // 185
    "; shape: trapezium, down",  // 186
    "triangle, point up",  // 187
    "; shape: triangle, point down",  // 188
    "; shape: circle",  // 189
    "; shape: two upright crosses (one over the other)",  // 190
    ", T-shape",  // 191
    "; shape: triangle pointing up over a circle",  // 192
    "; shape: upright cross over a circle",  // 193
    "; shape: rhombus over a circle",  // 194
    "; shape: circle over a triangle pointing up",  // 195
    "Other Info",  // 196
    "Vertical Soundings",  // 197
};

// Rows 15 to 92 hold six runs of the same thirteen colours, starting at 15, 28, 41, 54, 67 and 80,
// so a colour word is the start of a run plus the place of the colour in it: red is third, so in
// the run at 41 it is row 43. In French the runs differ by gender: those at 15, 28 and 67 are
// masculine (blanc, vert), those at 41, 54 and 80 feminine (blanche, verte). Equal texts such as
// "à corne" at 122 and 126 both stay, since merging two rows would shift the rows after them.
const char* const lcr_fraTable[kLucidorPhraseCount] = {  // French
    ".",  // 0
    "Caractéristiques abrégées:",  // 1
    "feu",  // 2
    "une période de",  // 3
    "secondes",  // 4
    "une portée de",  // 5
    "milles",  // 6
    "feu fixe",  // 7
    "un signal de brume",  // 8
    "marque de jour",  // 9
    "Voyant",  // 10
    "ayant",  // 11
    "avec",  // 12
    "et",  // 13
    "un",  // 14
    "blanc",  // 15
    "noir",  // 16
    "rouge",  // 17
    "vert",  // 18
    "bleu",  // 19
    "jaune",  // 20
    "gris",  // 21
    "marron",  // 22
    "ambre",  // 23
    "violet",  // 24
    "orange",  // 25
    "magenta",  // 26
    "rose",  // 27
    "blanc",  // 28
    "noir",  // 29
    "rouge",  // 30
    "vert",  // 31
    "bleu",  // 32
    "jaune",  // 33
    "gris",  // 34
    "marron",  // 35
    "ambre",  // 36
    "violet",  // 37
    "orange",  // 38
    "magenta",  // 39
    "rose",  // 40
    "blanche",  // 41
    "noire",  // 42
    "rouge",  // 43
    "verte",  // 44
    "bleue",  // 45
    "jaune",  // 46
    "grise",  // 47
    "marron",  // 48
    "ambre",  // 49
    "violette",  // 50
    "orange",  // 51
    "magenta",  // 52
    "rose",  // 53
    "blanche",  // 54
    "noire",  // 55
    "rouge",  // 56
    "verte",  // 57
    "bleue",  // 58
    "jaune",  // 59
    "grise",  // 60
    "marron",  // 61
    "ambre",  // 62
    "violette",  // 63
    "orange",  // 64
    "magenta",  // 65
    "rose",  // 66
    "blanc",  // 67
    "noir",  // 68
    "rouge",  // 69
    "vert",  // 70
    "bleu",  // 71
    "jaune",  // 72
    "gris",  // 73
    "marron",  // 74
    "ambre",  // 75
    "violet",  // 76
    "orange",  // 77
    "magenta",  // 78
    "rose",  // 79
    "blanche",  // 80
    "noire",  // 81
    "rouge",  // 82
    "verte",  // 83
    "bleue",  // 84
    "jaune",  // 85
    "grise",  // 86
    "marron",  // 87
    "ambre",  // 88
    "violette",  // 89
    "orange",  // 90
    "magenta",  // 91
    "rose",  // 92
    "à éclats",  // 93
    "à éclats longs",  // 94
    "scintillant",  // 95
    "scintillant rapide",  // 96
    "scintillant ultra-rapide",  // 97
    "isophase",  // 98
    "à occultations",  // 99
    "scintillant interrompu",  // 100
    "scintillant rapide interrompu",  // 101
    "scintillant ultra-rapide interrompu",  // 102
    "à signe Morse",  // 103
    "fixe/à éclats",  // 104
    "à éclats/à éclats longs",  // 105
    "à occultations/à éclats",  // 106
    "fixe/à éclats longs",  // 107
    "à occultations alternatif",  // 108
    "à éclats longs alternatif",  // 109
    "à éclats alternatif",  // 110
    "alternatif groupé",  // 111
    "scintillant et à éclats longs",  // 112
    "scintillant rapide et à éclats longs",  // 113
    "scintillant ultra-rapide et à éclats longs",  // 114
    "alternatif",  // 115
    "fixe et à éclats alternatif",  // 116
    "explosif",  // 117
    "à diaphone",  // 118
    "à sirène",  // 119
    "à nautophone",  // 120
    "à trompette",  // 121
    "à corne",  // 122
    "à cloche",  // 123
    "à sifflet",  // 124
    "à gong",  // 125
    "à corne",  // 126
    "bouée cardinale",  // 127
    "bouée d\\'installation",  // 128
    "bouée de prudence",  // 129
    "bouée latérale",  // 130
    "bouée d\\'eaux saines",  // 131
    "bouée spéciale",  // 132
    "balise cardinale",  // 133
    "balise de prudence",  // 134
    "balise latérale",  // 135
    "balise d\\'eaux saines",  // 136
    "balise spéciale",  // 137
    "Garder le cap Nord",  // 138
    "Garder le cap Est",  // 139
    "Garder le cap Sud",  // 140
    "Garder le cap Ouest",  // 141
    "Duc d\\'Albe (équipement d\\'amarrage/de touage)",  // 142
    "Duc d\\'Albe pour la régulation des compas",  // 143
    "Poteau d\\'amarrage",  // 144
    "Mur d\\'amarrage (équipement d\\'amarrage/de touage)",  // 145
    "Poteau ou pilier (équip. d\\'amarrage/de touage)",  // 146
    "Chaîne/câble (équipement d\\'amarrage/de touage)",  // 147
    "Bouée d\\'amarrage",  // 148
    "(forme: conique)",  // 149
    "(forme: cylindrique)",  // 150
    "(forme: sphérique)",  // 151
    "(forme: charpente)",  // 152
    "(forme: espar)",  // 153
    "(forme: tonne)",  // 154
    "(géante)",  // 155
    "(de glace)",  // 156
    "(ieu, poteau ou perche)",  // 157
    "(branche)",  // 158
    "(forme: tourelle)",  // 159
    "(forme: treillis)",  // 160
    "(forme: espar)",  // 161
    "(forme: cairn)",  // 162
    "(à flotteurs)",  // 163
    "; forme: cône, pointe en haut",  // 164
    "; forme: cône, pointe en bas",  // 165
    "; forme: sphère",  // 166
    "; forme: deux sphères",  // 167
    "; forme: cylindrique",  // 168
    "; forme: panneau",  // 169
    "; forme: en X (Croix de Saint André)",  // 170
    "; forme: croix tournée (Croix de Saint Georges)",  // 171
    "; forme: cube, pointe en haut",  // 172
    "; forme: deux cônes, pointe contre pointe",  // 173
    "; forme: deux cônes, base contre base",  // 174
    "; forme: rhombe",  // 175
    "; forme: deux cônes (pointes en haut)",  // 176
    "; forme: deux cônes (pointes en bas)",  // 177
    "; forme: besom, pointe en haut (broom ou perche)",  // 178
    "; forme: besom, pointe en bas (broom ou perche)",  // 179
    "; forme: pavillon",  // 180
    "; forme: sphère sur rhombe",  // 181
    "; forme: carré",  // 182
    "rectangle horizontal",  // 183
    "rectangle vertical",  // 184
    "; forme: trapèze, en haut",  // 185
    "; forme: trapèze, en bas",  // 186
    "; forme: triangle, pointe en haut",  // 187
    "; forme: triangle, pointe en bas",  // 188
    "; forme: cercle",  // 189
    "; forme: deux croix tournées (une sur l\\'autre)",  // 190
    "; forme: en forme de T",  // 191
    "; forme: triang. avec pointe en haut, sur un cer.",  // 192
    "; forme: croix tournée sur un cercle",  // 193
    "; forme: rhombe sur un cercle",  // 194
    "; forme: cerc. sur un triang. avec pointe en haut",  // 195
    "Other Info",  // 196
    "Vertical Soundings",  // 197
};

// The colour runs differ by ending here: -es at 15 and 67 (weisses), -em at 28 (weissem), -e at
// 41, 54 and 80 (weisse), so a sentence has to take the run that suits its noun and case. Rows 11,
// 13 and 14 hold just "-" but still fill their places; without them the colours would no longer
// begin at 15. The sound sources at 117 to 126 bring their own dative article and a closing "als",
// as in "einer Glocke als", so they fit behind a word such as row 12, "mit", and before the noun
// for the signal.
const char* const lcr_deuTable[kLucidorPhraseCount] = {  // German
    ".",  // 0
    "Abkürzung:",  // 1
    "Feuer",  // 2
    "alle",  // 3
    "Sekunden",  // 4
    "sichtbar auf",  // 5
    "Meilen",  // 6
    "Festfeuer",  // 7
    "Nebelsignal",  // 8
    "Seezeichen",  // 9
    "Toppzeichen",  // 10
    "-",  // 11
    "mit",  // 12
    "-",  // 13
    "-",  // 14
    "weisses",  // 15
    "schwarzes",  // 16
    "rotes",  // 17
    "grünes",  // 18
    "blaues",  // 19
    "gelbes",  // 20
    "graues",  // 21
    "braunes",  // 22
    "bernsteinfarbiges",  // 23
    "violettes",  // 24
    "orange",  // 25
    "magenta-rotes",  // 26
    "rosafarbenes",  // 27
    "weissem",  // 28
    "schwarzem",  // 29
    "rotem",  // 30
    "grünem",  // 31
    "blauem",  // 32
    "gelbem",  // 33
    "grauem",  // 34
    "braunem",  // 35
    "bernsteinfarbigem",  // 36
    "violettem",  // 37
    "orange",  // 38
    "magenta-rotem",  // 39
    "rosafarbenem",  // 40
    "weisse",  // 41
    "schwarze",  // 42
    "rote",  // 43
    "grüne",  // 44
    "blaue",  // 45
    "gelbe",  // 46
    "graue",  // 47
    "braune",  // 48
    "bernsteinfarbige",  // 49
    "violette",  // 50
    "orange",  // 51
    "magenta-rote",  // 52
    "rosafarbene",  // 53
    "weisse",  // 54
    "schwarze",  // 55
    "rote",  // 56
    "grüne",  // 57
    "blaue",  // 58
    "gelbe",  // 59
    "graue",  // 60
    "braune",  // 61
    "bernsteinfarbige",  // 62
    "violette",  // 63
    "orange",  // 64
    "magenta-rote",  // 65
    "rosafarbene",  // 66
    "weisses",  // 67
    "schwarzes",  // 68
    "rotes",  // 69
    "grünes",  // 70
    "blaues",  // 71
    "gelbes",  // 72
    "graues",  // 73
    "braunes",  // 74
    "bernsteinfarbiges",  // 75
    "violettes",  // 76
    "oranges",  // 77
    "magenta-rotes",  // 78
    "rosafarbenes",  // 79
    "weisse",  // 80
    "schwarze",  // 81
    "rote",  // 82
    "grüne",  // 83
    "blaue",  // 84
    "gelbe",  // 85
    "graue",  // 86
    "braune",  // 87
    "bernsteinfarbige",  // 88
    "violette",  // 89
    "orange",  // 90
    "magenta-rote",  // 91
    "rosafarbene",  // 92
    "Blitzfeuer",  // 93
    "Blinkfeuer",  // 94
    "Schnelles Funkelfeuer mit dauerndem schnellen F.",  // 95
    "Schnelles Funkelfeuer mit Grupp. von schnellen F.",  // 96
    "Ultra Funkelfeuer mit dauerndem Ultra-Funkeln",  // 97
    "Gleichtaktfeuer",  // 98
    "Unterbrochen Feuer",  // 99
    "Unterbrochenes Funkelfeuer",  // 100
    "Unterbrochenes schnelles Funkelfeuer",  // 101
    "Unterbrochenes Ultra-Funkelfeuer",  // 102
    "Morsefeuer",  // 103
    "Mischfeuer",  // 104
    "blitzendes/Blinkfeuer",  // 105
    "unterbrochenes/Blitzfeuer",  // 106
    "Festblinkfeuer",  // 107
    "unterbrochenes Wechselfeuer",  // 108
    "Blinkwechselfeuer",  // 109
    "Blitzwechselfeuer",  // 110
    "Wechselgruppenfeuer",  // 111
    "Funkelfeuer und Blinkfeuer",  // 112
    "Schnelles Funkelfeuer und Blinkfeuer",  // 113
    "Ultra-Funckelfeuer und Blinkfeuer",  // 114
    "Wechselfeuer",  // 115
    "Fest-u.Wechselfeuer",  // 116
    "einem Knall als",  // 117
    "einer Kolbensirene als",  // 118
    "einer Sirene als",  // 119
    "einem Membransender als",  // 120
    "einem Zungenhorn als",  // 121
    "einem Tyfon als",  // 122
    "einer Glocke als",  // 123
    "einem Heuler als",  // 124
    "einem Gong als",  // 125
    "einem Horn als",  // 126
    "KardinalTonne",  // 127
    "Festmachetonne",  // 128
    "Warnungstonne",  // 129
    "Lateraltonne",  // 130
    "Fahrwassertonne",  // 131
    "Sondertonne",  // 132
    "Kardinalbake",  // 133
    "Warnungsbake",  // 134
    "Lateralbake",  // 135
    "Fahrwasserbake",  // 136
    "Sonderbake",  // 137
    "Nördlich halten",  // 138
    "Östlich halten",  // 139
    "Südlich halten",  // 140
    "Westlich halten",  // 141
    "Dalben",  // 142
    "Deviationsdalben",  // 143
    "Poller",  // 144
    "Kaimauer",  // 145
    "Dalben",  // 146
    "Kette/Draht",  // 147
    "Ankerboje",  // 148
    "(Form: konisch)",  // 149
    "(Form: zylindrisch)",  // 150
    "(Rundform)",  // 151
    "(Bakenform)",  // 152
    "(Spierenform)",  // 153
    "(Fassform)",  // 154
    "(Grossform)",  // 155
    "(Eistonne)",  // 156
    "(Pfahl, Stange oder Säule)",  // 157
    "(Pricke)",  // 158
    "(Turmform)",  // 159
    "(Form: Gitter)",  // 160
    "(Form: Stange)",  // 161
    "(Form: Hügelig)",  // 162
    "(swimmend)",  // 163
    ";Spitzform: Spitze nach oben",  // 164
    ";Spitzform: Spitze nach unten",  // 165
    ";Kugelform",  // 166
    ";mit zweiKugeln",  // 167
    ";Zylinderform",  // 168
    ";Tafelform",  // 169
    ";X-Form: St. Andreas-Kreuz",  // 170
    ";Umgedrehte Kreuzform: St. Georg-Kreuz",  // 171
    ";Würfelform: Spitze nach oben",  // 172
    ";mit zwei Spitzen: Spitze zu Spitze",  // 173
    ";mit zwei Spitzen: Basis zu Basis",  // 174
    ";Rautenform",  // 175
    ";mit zwei Spitzen: Spitzen nach oben",  // 176
    ";mit zwei Spitzen: Spitzen nach unten",  // 177
    ";Besom-Form: Spitze nach oben",  // 178
    ";Besom-Form: Spitze nach unten",  // 179
    ";Flaggenform",  // 180
    ";Form: Kugel auf Raute",  // 181
    ";Form: quadratisch",  // 182
    ";Form: horizontales Rechteck",  // 183
    ";Form: vertikales Rechteck",  // 184
    ";Form: Trapez nach oben",  // 185
    ";Form: Trapez nach unten",  // 186
    ";Form: Dreieck, spitze nach oben",  // 187
    ";Form: Dreieck, spitze nach unten",  // 188
    ";Kreisform",  // 189
    ";Form: zwei umgedrehte Kreuze, eines über das an.",  // 190
    ";T-Form",  // 191
    ";Form: Dreieck mit Spitze nach oben auf Kreis",  // 192
    ";Form: Umgedrehtes Kreuz über Kreis",  // 193
    ";Form: Raute auf Kreis",  // 194
    ";Form: Kreis auf Dreieck mit Spitze nach oben",  // 195
    "Other Info",  // 196
    "Vertical Soundings",  // 197
};

// The colour runs at 15, 28, 41 and 54 are feminine, to agree with nouns such as luce, boa and
// meda, while those at 67 and 80 have masculine forms such as bianco and nero. Rows 138 to 141
// must stay in the order north, east, south, west in each table: process_LD12andLD13 adds an
// attribute value of 1 to 4 to 137, so value 2 reads row 139, "Passa a est". That method also
// reads row 127 as the buoy noun and row 0 as the full stop, both by bare number.
const char* const lcr_itaTable[kLucidorPhraseCount] = {  // Italian
    ".",  // 0
    "Descrizione abbreviata:",  // 1
    "luce",  // 2
    "periodo",  // 3
    "secondi",  // 4
    "portata",  // 5
    "miglia",  // 6
    "luce fissa",  // 7
    "segnale da nebbia",  // 8
    "segnalamento diurno",  // 9
    "Miraglio",  // 10
    "-",  // 11
    "con",  // 12
    "e",  // 13
    "di",  // 14
    "bianca",  // 15
    "nera",  // 16
    "rossa",  // 17
    "verde",  // 18
    "blu",  // 19
    "gialla",  // 20
    "grigia",  // 21
    "marrone",  // 22
    "ambra",  // 23
    "viola",  // 24
    "arancione",  // 25
    "magenta",  // 26
    "rosa",  // 27
    "bianca",  // 28
    "nera",  // 29
    "rossa",  // 30
    "verde",  // 31
    "blu",  // 32
    "gialla",  // 33
    "grigia",  // 34
    "marrone",  // 35
    "ambra",  // 36
    "viola",  // 37
    "arancione",  // 38
    "magenta",  // 39
    "rosa",  // 40
    "bianca",  // 41
    "nera",  // 42
    "rossa",  // 43
    "verde",  // 44
    "blu",  // 45
    "gialla",  // 46
    "grigia",  // 47
    "marrone",  // 48
    "ambra",  // 49
    "viola",  // 50
    "arancione",  // 51
    "magenta",  // 52
    "rosa",  // 53
    "bianca",  // 54
    "nera",  // 55
    "rossa",  // 56
    "verde",  // 57
    "blu",  // 58
    "gialla",  // 59
    "grigia",  // 60
    "marrone",  // 61
    "ambra",  // 62
    "viola",  // 63
    "arancione",  // 64
    "magenta",  // 65
    "rosa",  // 66
    "bianco",  // 67
    "nero",  // 68
    "rosso",  // 69
    "verde",  // 70
    "blu",  // 71
    "giallo",  // 72
    "grigio",  // 73
    "marrone",  // 74
    "ambrata",  // 75
    "viola",  // 76
    "arancione",  // 77
    "magenta",  // 78
    "rosa",  // 79
    "bianco",  // 80
    "nero",  // 81
    "rosso",  // 82
    "verde",  // 83
    "blu",  // 84
    "giallo",  // 85
    "grigio",  // 86
    "marrone",  // 87
    "ambrata",  // 88
    "viola",  // 89
    "arancione",  // 90
    "magenta",  // 91
    "rosa",  // 92
    "lampeggiante",  // 93
    "a lampi lunghi",  // 94
    "scintillante",  // 95
    "scintillante rapida",  // 96
    "scintillante ultrarapida",  // 97
    "isofase",  // 98
    "intermittente",  // 99
    "scintillante intermittente",  // 100
    "scintillante rapida intermittente",  // 101
    "scintillante ultrarapida intermittente",  // 102
    "a segnali Morse",  // 103
    "fissa/lampeggiante",  // 104
    "lampeggiante/a lampi lunghi",  // 105
    "intermittente/lampeggiante",  // 106
    "fissa/a lampi lunghi",  // 107
    "intermittente alternata",  // 108
    "a lampi lunghi alternata",  // 109
    "lampeggiante alternata",  // 110
    "alternata a gruppi",  // 111
    "scintillante e a lampi lunghi",  // 112
    "scintillante rapida e a lampi lunghi",  // 113
    "scintillante ultrarapida e a lampi lunghi",  // 114
    "alternata",  // 115
    "fissa e lampeggiante alternata",  // 116
    "esplosivo",  // 117
    "a diafono",  // 118
    "a sirena",  // 119
    "a nautofono",  // 120
    "a canna",  // 121
    "a sifone",  // 122
    "a campana",  // 123
    "afischio",  // 124
    "a gong",  // 125
    "a corno",  // 126
    "boa cardinale",  // 127
    "boa d\\'installazione",  // 128
    "boa di precauzione",  // 129
    "boa laterale",  // 130
    "boa di acque sicure",  // 131
    "boa di uso speciale",  // 132
    "meda cardinale",  // 133
    "meda di precauzione",  // 134
    "meda laterale",  // 135
    "meda di acque sicure",  // 136
    "meda ad uso speciale",  // 137
    "Passa a nord",  // 138
    "Passa a est",  // 139
    "Passa a sud",  // 140
    "Passa a ovest",  // 141
    "Briccola (attrezzatura d\\'ormeggio/di tonneggio)",  // 142
    "Briccola di deviazione (d\\'ormeggio/di tonneggio)",  // 143
    "Colonna d\\'ormeggio",  // 144
    "Muro d\\'attracco (attez. d\\'ormeggio/di tonneggio)",  // 145
    "Pilastrino o pilone (d\\'ormeggio/di tonneggio)",  // 146
    "Catena/cavo (attrezzat. d\\'ormeggio/di tonneggio)",  // 147
    "Boa da ormeggio",  // 148
    "(forma conica)",  // 149
    "(forma cilindrica)",  // 150
    "(forma sferica)",  // 151
    "(forma a fuso)",  // 152
    "(forma ad asta)",  // 153
    "(forma a barile)",  // 154
    "(super boa)",  // 155
    "(da ghiaccio)",  // 156
    "(tronco, palo, pertica o pilastro)",  // 157
    "(vimini)",  // 158
    "(con forma a dromo)",  // 159
    "(con forma a traliccio)",  // 160
    "(con forma ad asta)",  // 161
    "(con forma a tumulo)",  // 162
    "(galleggiante)",  // 163
    "; forma: cono con punta verso l\\'alto",  // 164
    "; forma: cono con punta verso il basso",  // 165
    "; forma: sfera",  // 166
    "; forma: due sfere",  // 167
    "; forma: cilindrica",  // 168
    "; forma: pannello",  // 169
    "; forma: a X (Croce di Sant\\'Andrea)",  // 170
    "; forma: croce rovesciata (Croce di San Giorgio)",  // 171
    "; forma: cubo, punta verso l\\'alto",  // 172
    "; forma: dueconi, punta contro punta",  // 173
    "; forma: a due coni, base contro base",  // 174
    "; forma: rombo",  // 175
    "; forma: due coni, punte verso l\\'alto",  // 176
    "; forma: due coni, punte verso il basso",  // 177
    "; forma: besom, punta verso l\\'alto",  // 178
    "; forma: besom, punta verso il basso",  // 179
    "; forma: a bandiera",  // 180
    "; forma: sfera su rombo",  // 181
    "; forma: quadrata",  // 182
    "; forma: rettangolo orizzontale",  // 183
    "; forma: rettangolo verticale",  // 184
    "; forma: trapezio, verso l\\'alto",  // 185
    "; forma: trapezio, verso il basso",  // 186
    "; forma: triangolo, punta verso l\\'alto",  // 187
    "; forma: triangolo, punta verso il basso",  // 188
    "; forma: cerchio",  // 189
    "; forma: due croci rovesciate (una sull\\'altra)",  // 190
    "; forma: a T",  // 191
    "; triangolo con punta verso l\\'alto, su un cerchio",  // 192
    "; forma: croce rovesciata sopra un cerchio",  // 193
    "; forma: rombo su un cerchio",  // 194
    "; cerchio su un triangolo con punta verso l\\'alto",  // 195
    "Other Info",  // 196
    "Vertical Soundings",  // 197
};

// The six colour runs are identical here, yet each one stays so that row n keeps its meaning
// across the tables. Rows 164 to 195 bring their own leading "; " and so attach straight to the
// noun before them. The array size is fixed by kLucidorPhraseCount: a row too many does not
// compile, but a row too few does, and leaves a null pointer at the end, from which GetLangString
// would build a std::string, which is undefined behaviour. Add or remove a row in the five tables
// and the count together.
const char* const lcr_spaTable[kLucidorPhraseCount] = {  // Spanish
    ".",  // 0
    "Descripción abreviada:",  // 1
    "luz",  // 2
    "periodo de",  // 3
    "segundos",  // 4
    "alcance de",  // 5
    "millas",  // 6
    "luz fija",  // 7
    "tipo de señal de niebla",  // 8
    "marca de día",  // 9
    "marca de tope",  // 10
    "habiente",  // 11
    "con",  // 12
    "y",  // 13
    "una",  // 14
    "blanca",  // 15
    "negra",  // 16
    "roja",  // 17
    "verde",  // 18
    "azul",  // 19
    "amarilla",  // 20
    "gris",  // 21
    "castaña",  // 22
    "ámbar",  // 23
    "violeta",  // 24
    "naranja",  // 25
    "magenta",  // 26
    "rosa",  // 27
    "blanca",  // 28
    "negra",  // 29
    "roja",  // 30
    "verde",  // 31
    "azul",  // 32
    "amarilla",  // 33
    "gris",  // 34
    "castaña",  // 35
    "ámbar",  // 36
    "violeta",  // 37
    "naranja",  // 38
    "magenta",  // 39
    "rosa",  // 40
    "blanca",  // 41
    "negra",  // 42
    "roja",  // 43
    "verde",  // 44
    "azul",  // 45
    "amarilla",  // 46
    "gris",  // 47
    "castaña",  // 48
    "ámbar",  // 49
    "violeta",  // 50
    "naranja",  // 51
    "magenta",  // 52
    "rosa",  // 53
    "blanca",  // 54
    "negra",  // 55
    "roja",  // 56
    "verde",  // 57
    "azul",  // 58
    "amarilla",  // 59
    "gris",  // 60
    "castaña",  // 61
    "ámbar",  // 62
    "violeta",  // 63
    "naranja",  // 64
    "magenta",  // 65
    "rosa",  // 66
    "blanca",  // 67
    "negra",  // 68
    "roja",  // 69
    "verde",  // 70
    "azul",  // 71
    "amarilla",  // 72
    "gris",  // 73
    "castaña",  // 74
    "ámbar",  // 75
    "violeta",  // 76
    "naranja",  // 77
    "magenta",  // 78
    "rosa",  // 79
    "blanca",  // 80
    "negra",  // 81
    "roja",  // 82
    "verde",  // 83
    "azul",  // 84
    "amarilla",  // 85
    "gris",  // 86
    "castaña",  // 87
    "ámbar",  // 88
    "violeta",  // 89
    "naranja",  // 90
    "magenta",  // 91
    "rosa",  // 92
    "de destellos",  // 93
    "con destellos largos",  // 94
    "centelleante",  // 95
    "centelleante rápida",  // 96
    "centelleante ultrarrápida",  // 97
    "isofase",  // 98
    "de ocultación",  // 99
    "con centelleos intermitentes",  // 100
    "centelleante rápida intermitente",  // 101
    "centelleante ultrarrápida intermitente",  // 102
    "con señal Morse",  // 103
    "fija/de destellos",  // 104
    "de destellos/con destellos largos",  // 105
    "de ocultación/de destellos",  // 106
    "fija/con destellos largos",  // 107
    "de ocultación alternativa",  // 108
    "con destellos largos alternativa",  // 109
    "de destellos alternativa",  // 110
    "alternativa con grupos",  // 111
    "centelleante y con destellos largos",  // 112
    "centelleante rápida y con destellos largos",  // 113
    "centelleante ultrarrápida y con dest. largos",  // 114
    "alternativa",  // 115
    "fija y de destellos alternativa",  // 116
    "explosivo",  // 117
    "de diáfono",  // 118
    "de sirena",  // 119
    "de nautófono",  // 120
    "de bocina",  // 121
    "de tifón",  // 122
    "de campana",  // 123
    "de silbato",  // 124
    "de gong",  // 125
    "de bocina",  // 126
    "boya cardinal",  // 127
    "boya de instalación",  // 128
    "boya de precaución",  // 129
    "boya lateral",  // 130
    "boya de aguas navegables",  // 131
    "boya especial",  // 132
    "baliza cardinal",  // 133
    "baliza de precaución",  // 134
    "baliza lateral",  // 135
    "baliza de aguas navegables",  // 136
    "baliza especial",  // 137
    "Mant. Norte",  // 138
    "Mant. Este",  // 139
    "Mant. Sur",  // 140
    "Mant. Oeste",  // 141
    "Duque de alba (con sistema de amarre/de atoaje)",  // 142
    "Duque de alba para compens. de agujas magnéticas",  // 143
    "Amarradero",  // 144
    "Muro de amarre (con sistema de amarre/de atoaje)",  // 145
    "Pilar o poste (con sistema de amarre/de atoaje)",  // 146
    "Cadena/cable (con sistema de amarre/de atoaje)",  // 147
    "Boya de amarre",  // 148
    "(forma: cónica)",  // 149
    "(forma: cilíndrica)",  // 150
    "(forma: esférica)",  // 151
    "(forma: de castillete)",  // 152
    "(forma: de espeque)",  // 153
    "(forma: de barril)",  // 154
    "(superboya)",  // 155
    "(boya de hielo)",  // 156
    "(estaca, pilote, percha o pilar)",  // 157
    "(rama)",  // 158
    "(forma: torre)",  // 159
    "(forma: enrejada)",  // 160
    "(forma: de espeque)",  // 161
    "(forma: montón de piedras)",  // 162
    "(flotante)",  // 163
    "; forma: cono con punta hacia arriba",  // 164
    "; forma: cono con punta hacia abajo",  // 165
    "; forma: esfera",  // 166
    "; forma: dos esferas",  // 167
    "; forma: cilíndrica",  // 168
    "; forma: tablilla",  // 169
    "; forma: en X (Cruz de San Andrés)",  // 170
    "; forma: cruz invertida (Cruz de San Jorge)",  // 171
    "; forma: cubo, punta hacia arriba",  // 172
    "; forma: dos conos, punta contra punta",  // 173
    "; forma: dos conos, base contra base",  // 174
    "; forma: rombo",  // 175
    "; forma: dos conos, puntas hacia arriba",  // 176
    "; forma: dos conos, puntas hacia abajo",  // 177
    "; forma: besom, punta hacia arriba (percha)",  // 178
    "; forma: besom, punta hacia abajo (percha)",  // 179
    "; forma: bandera",  // 180
    "; forma: esfera sobre rombo",  // 181
    "; forma: cuadrado",  // 182
    "; forma: rectángulo horizontal",  // 183
    "; forma: rectángulo vertical",  // 184
    "; forma: trapecio, hacia arriba",  // 185
    "; forma: trapecio, hacia abajo",  // 186
    "; forma: triángulo, punta hacia arriba",  // 187
    "; forma: triángulo, punta hacia abajo",  // 188
    "; forma: círculo",  // 189
    "; dos cruces invertidas (la una sobre la otra)",  // 190
    "; forma: en T",  // 191
    "; triángulo con punta hacia arriba, sobre un cír.",  // 192
    "; forma: cruz invertida sobre un círculo",  // 193
    "; forma: rombo sobre un círculo",  // 194
    "; círculo sobre un triáng. con punta hacia arriba",  // 195
    "Other Info",  // 196
    "Vertical Soundings",  // 197
};

// clang-format on

}  // namespace Orvane
