// Target lists of the observers' planners turned into lines of the star catalogue: a
// Telescopius observing list or a Target Scheduler target list (NINA), both CSV with a
// first line naming the columns. Pure functions; kestu-import is the program around them.
//
// A catalogue line has eleven words:
//   name  designation  class  RAh RAm RAs  Decd Decm Decs  constellation  magnitude
// written here as, for example,
//   M_31 NGC_224 GX 00 42 44.30 +41 16 09.0 And 3.44
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TargetListForm { telescopius, target_scheduler };

struct TargetListProblem {
    int line;  // the line of the file; 1 is the line of column names
    std::string why;
};

struct TargetList {
    TargetListForm form = TargetListForm::telescopius;
    std::vector<std::string> lines;           // catalogue lines, without line ends, in the file's order
    std::vector<TargetListProblem> problems;  // rows that made no line, and faults of the file
    std::vector<std::string> notes;           // what was filled in for columns the file does not have
};

// Reads the CSV text of a target list. The columns are found by their names, in any case
// and order, blanks around them ignored:
//   Telescopius: Catalogue Entry, Familiar Name, Alternative Entries, Type, Constellation,
//     Right Ascension (J2000) or Right Ascension, Declination (J2000) or Declination,
//     Magnitude (others are ignored);
//   Target Scheduler: Type, Name, Ra, Dec (Rotation, ROI and others ignored).
// The places are read in every form the star catalogue's reader knows (sexagesimal.h).
// Each row makes one line:
//   name: Telescopius's catalogue entry (its familiar name, or its first alternative
//     entry, when that is blank); Target Scheduler's name;
//   designation: Telescopius's first alternative entry, or its familiar name when that is
//     not the name; "-" otherwise and for Target Scheduler;
//   class: from the type (catalogue_class);
//   constellation: Telescopius's, or "-";
//   magnitude: Telescopius's, or 0 when blank or missing (so that no magnitude limit drops
//     the target; a note says how many).
// Words are made safe (safe_word). Rows with no text are skipped; a row whose place cannot
// be read, or that has no name, makes no line and a problem. False when the first line
// names the columns of neither planner, or when any row made a problem.
bool read_target_list(std::string_view csv, TargetList& out);

// A word of a catalogue line and a file name from any text: blanks (tabs, no-break
// spaces), '/', '\\', control characters and the characters that file names on Windows
// cannot hold (: * ? " < > |) become '_', a run of them one '_', and none at either end;
// a word that would begin with '-' (the end-of-catalogue mark) gets '_' before it. Empty
// when nothing is left.
std::string safe_word(std::string_view text);

// The catalogue's class of an object type as the planners name it, in any case:
// planetary nebula PN, galaxy (and cluster of galaxies) GX, globular cluster GC, open
// cluster OC, supernova remnant NR, reflection nebula RN, dark nebula DN, emission nebula
// or H II region EN, other nebula NB, other cluster or asterism CL, double or multiple
// star SD, star S, anything else (or nothing) X. Only the stars' classes hold an S: the
// mosaic takes those as its centres.
std::string catalogue_class(std::string_view type);
