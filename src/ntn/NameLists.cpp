#include "ntn/NameLists.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ntn/MusicScore.h"

namespace {

// Each run: its words, each ended by a zero byte, the run ended by an empty string (the literal's own
// final zero byte). The texts are code page 1252.
const std::array<const char*, NameListCount> NameListRuns = {
    "Black\0Gray\0Red\0Green\0Blue\0White\0",
    "Treble Clef\0Bass Clef\0Alto Clef\0Tenor Clef\0",
    "Single\0Double\0Section Open\0Section Close\0Local Repeat Open\0Local Repeat Close\0Master Repeat "
    "Open\0Master Repeat Close\0",
    "Coda\0Segno\0Fine\0To Coda\0Da capo\0D.C. al Coda\0D.C. al Fine\0Dal Segno\0D.S. al Coda\0D.S. al Fine\0",
    "A\0B\0C\0D\0E\0F\0G\0",
    "Whole\0Half\0Quarter\0Eighth\0Sixteenth\0Thirtysecond\0Sixtyfourth\0",
    "Default\0Up\0Down\0",
    "Beam\0Triplet\0Slur1\0",
    "Not Present\0First\0Middle\0End\0",
    "Upward Tie\0Downward Tie\0",
    "Accented\0Dotted\0Staccato\0Tie Out\0Tie In\0Chord Mem\0",
    // Starts with an empty string, so both fetches see an empty list.
    "\0Sharp\0Flat\0Neutral\0Double Sharp\0Double Flat\0Default\0",
    "Pianissimo (ppp)\0Pianissimo\0Piano\0Mezzo piano\0Mezzo forte\0Forte\0Fortissimo\0Fortissimo (fff)\0",
    "ppp\0pp\0p\0mp\0mf\0f\0ff\0fff\0",
    "Crescendo\0Decrescendo\0Diminuendo\0Rinforzando\0Sforzando\0",
    "cresc.\0decresc.\0dim.\0rfz\0sfz\0",
    "Tempo\0Volume\0Stereo Pan\0Breath Control\0Pitch Bend\0",
    "Absolute\0Linear Sweep\0",
    "Standard Signature\0Common Time\0Alla Breve\0",
    "Eighth\0Dotted Eighth\0Quarter\0Dotted Quarter\0Half\0Dotted Half\0",
    "Largo\0Larghetto\0Adagio\0Lento\0Moderato\0Andante\0Andantino\0Allegretto\0Allegro\0Vivace\0Presto\0"
    "Prestissimo\0",
    "Breath Mark\0Fermata\0Accelerando\0Allargando\0Rallentando\0Ritardando\0Ritenuto\0Rubato\0Stringendo\0",
    // The first two are the music font's characters for the breath mark and the fermata.
    "I\0y\0accel.\0allarg.\0rall.\0ritard.\0rit.\0rubato\0string.\0",
    "Ad Libitum\0Animato\0Cantabile\0Con brio\0Dolce\0Espressivo\0Grazioso\0Legato\0Maestoso\0Marcato\0Meno "
    "mosso\0Poco a poco\0Pi\xF9 mosso\0Semplice\0Simile\0Solo\0Sostenuto\0Sotto Voce\0Staccato\0Subito\0"
    "Tenuto\0Tutti\0Volta Subito\0",
    "ad lib.\0animato\0cantabile\0con brio\0dolce\0espress.\0grazioso\0legato\0maestoso\0marc.\0meno "
    "mosso\0poco a poco\0pi\xF9 mosso\0semplice\0simile\0solo\0sostenuto\0sotto voce\0staccato\0subito\0"
    "tenuto\0tutti\0volta subito\0",
    "Left\0Center\0Right\0",
    "Italic\0Bold\0",
    "None\0Octave Up\0Octave Down\0",
    "None\0Plain\0Circled\0Boxed\0",
    "",
};

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    return 1970;
  }
  return local.tm_year + 1900;
}

// Made with the program's other static data, so it keeps the year of the day the program started.
const TSongInfo DefaultSongInfo = [] {
  TSongInfo info;
  MakeDefaultSongInfo(info, CurrentYear());
  return info;
}();

} // namespace

const char* GetNameList(int list) {
  if (list < 0 || list >= NameListCount) {
    return NameListRuns[NameListCount - 1];
  }
  return NameListRuns[list];
}

const char* GetListItem(int list, int index) {
  const char* item = GetNameList(list);
  for (int step = 0; step < index && *item != '\0'; ++step) {
    item += std::strlen(item) + 1;
  }
  return *item != '\0' ? item : "***";
}

const TSongInfo& GetDefaultSongInfo() { return DefaultSongInfo; }

void MakeDefaultSongInfo(TSongInfo& info, int year) {
  std::memset(&info, 0, sizeof info);
  std::snprintf(info.copyright1, sizeof info.copyright1, "Copyright \xA9 %04d by <Song Author Name>", year);
  std::snprintf(info.copyright2, sizeof info.copyright2, "All Rights Reserved");
}
