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

// clang-format on

}  // namespace Orvane
