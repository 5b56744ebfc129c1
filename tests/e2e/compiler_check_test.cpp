// Every declaration of a GNU-target result text against gfortran's own view of the routine:
// the argument count and order, and for each argument the Pascal type that the compiler's
// type, kind, rank and attributes call for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "converter/fortran/intrinsic_procedures.h"
#include "converter/pascal/pascal_names.h"
#include "e2e/compiler_view.h"
#include "helpers/program.h"
#include "helpers/temp_folder.h"

namespace brimtal {
namespace {

using testing::CompareWithCompiler;
using testing::CopyTree;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::ReadCompilerView;
using testing::RunProgram;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kProgram = BRIMTAL_BINARY;
const std::string kFixtures = std::string(BRIMTAL_SOURCE_DIR) + "/tests/e2e/fixtures";
const std::string kCorpus = BRIMTAL_LAPACK_CORPUS;

// The compiler's dump of the untouched sources that match the patterns, two compilers at a time
// (after the setup, which may compile the modules they use).
std::string CompilerDump(const std::string& root, const std::vector<std::string>& patterns, const TempFolder& work,
                         const std::string& setup = "true") {
  std::filesystem::create_directories(work / "dumps");
  // The tool lists names without regard to letter case ("*.f" lists "dsytrd_sb2st.F"): so must this.
  std::string files = "{";
  for (const std::string& pattern : patterns) {
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? root : root + "/" + pattern.substr(0, slash);
    const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    files += " find '" + folder + "' -maxdepth 1 -iname '" + name + "';";
  }
  files += " }";
  const ProgramResult dumped = RunProgram(
      "/bin/sh",
      {"-c", setup + " && " + files + " | xargs -n 100 -P 2 sh -c "
             "'gfortran -fsyntax-only -w -I. -fdump-fortran-original \"$@\" > \"$(mktemp dumps/XXXXXX)\"' sh"},
      work.Path());
  EXPECT_EQ(dumped.exitStatus, 0) << dumped.err.substr(0, 2000);
  std::string dump;
  for (const auto& entry : std::filesystem::directory_iterator(work / "dumps")) dump += ReadBytes(entry.path());
  return dump;
}

std::string ConvertCopy(const std::string& root, const std::vector<std::string>& patterns, const TempFolder& work,
                        bool allRoutines = false) {
  CopyTree(root, work / "copy");
  std::vector<std::string> arguments = {"--quiet", "--target", "gnu", "--accept-prefixes", "--output", "result.txt",
                                        "--unit", "lapack.pas", "--api-unit", "lapack_api.pas"};
  if (allRoutines) arguments.push_back("--all-routines");
  for (const std::string& pattern : patterns) arguments.push_back("copy/" + pattern);
  const ProgramResult converted = RunProgram(kProgram, arguments, work.Path());
  EXPECT_LE(converted.exitStatus, 1) << converted.err;
  return ReadBytes(work / "result.txt");
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// The arguments each routine of the API unit takes as const, by upper-case routine name, as
// Fortran names them (a Pascal reserved word, or LENGTH, loses the "_" the unit gave it).
std::map<std::string, std::vector<std::string>> ConstArguments(const std::string& apiUnit) {
  std::map<std::string, std::vector<std::string>> routines;
  std::istringstream lines(apiUnit.substr(0, apiUnit.find("\r\nimplementation\r\n")));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('(');
    if ((line.rfind("procedure ", 0) != 0 && line.rfind("function ", 0) != 0) || open == std::string::npos) continue;
    const std::string routine = Upper(line.substr(line.find(' ') + 1, open - line.find(' ') - 1));
    std::istringstream parameters(line.substr(open + 1, line.rfind(')') - open - 1));
    for (std::string parameter; std::getline(parameters, parameter, ';');) {
      parameter.erase(0, parameter.find_first_not_of(' '));
      if (parameter.rfind("const ", 0) != 0) continue;
      std::string name = parameter.substr(6, parameter.find(':') - 6);
      if (name.back() == '_' && brimtal::TakesPascalSuffix(name.substr(0, name.size() - 1))) name.pop_back();
      routines[routine].push_back(Upper(name));
    }
  }
  return routines;
}

// A source's statements as the compiler reads them: the line each begins on, and its text
// (upper case, continuation lines joined, comment and preprocessor lines left out).
struct SourceStatement {
  size_t line = 0;
  std::string text;
};

std::vector<SourceStatement> Statements(const std::vector<std::string>& lines, bool freeForm) {
  std::vector<SourceStatement> statements;
  bool continues = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = Upper(lines[i]);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '!' || line[first] == '#') continue;
    if (!freeForm && (line[0] == 'C' || line[0] == '*')) continue;
    if (freeForm) {
      const size_t comment = line.find('!');
      std::string text = line.substr(first, comment == std::string::npos ? std::string::npos : comment - first);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      const bool next = !text.empty() && text.back() == '&';
      if (next) text.pop_back();
      if (!text.empty() && text[0] == '&') text.erase(0, 1);
      if (continues && !statements.empty())
        statements.back().text += text;
      else
        statements.push_back({i, text});
      continues = next;
    } else if (line.size() > 5 && line[5] != ' ' && line[5] != '0' && line.substr(0, 5).find_first_not_of(' ') == std::string::npos &&
               !statements.empty()) {
      statements.back().text += line.substr(6, 66);
    } else {
      statements.push_back({i, line.substr(0, 72)});
    }
  }
  return statements;
}

// Whether the statement assigns: an "=" outside brackets and quotes (not "=>"), and no "::". Blanks do not
// count in fixed form, so "REALNS = NS" assigns REALNS and "REALF(X) = X" defines a statement
// function, though both begin with a type's name.
bool Assigns(const std::string& text) {
  if (text.find("::") != std::string::npos) return false;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '=' && depth == 0) {
      // "=>" renames in a USE statement.
      if (i + 1 < text.size() && text[i + 1] == '>') continue;
      return true;
    }
  }
  return false;
}

// The first words of the statements that stand before a routine's executable statements.
bool IsDeclaration(const std::string& statement) {
  std::string text = statement.substr(statement.find_first_not_of(' '));
  if (Assigns(text)) return false;
  for (const char* word : {"INTEGER", "REAL", "DOUBLE", "COMPLEX", "LOGICAL", "CHARACTER", "EXTERNAL", "INTRINSIC",
                           "PARAMETER", "DIMENSION", "SAVE", "DATA", "COMMON", "EQUIVALENCE", "IMPLICIT", "INCLUDE",
                           "USE", "INTENT", "TYPE"})
    if (text.rfind(word, 0) == 0) return true;
  return false;
}

// The source with "INTENT(IN) :: names" added after its first routine's declarations, for
// every name that carries no INTENT yet; how many names that makes.
size_t WithIntentIn(std::string& source, const std::vector<std::string>& names, bool freeForm) {
  std::vector<std::string> lines;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<SourceStatement> statements = Statements(lines, freeForm);
  size_t executable = 1;
  std::set<std::string> declared;
  for (; executable < statements.size() && IsDeclaration(statements[executable].text); ++executable) {
    const std::string& text = statements[executable].text;
    if (text.find("INTENT") == std::string::npos || text.find("::") == std::string::npos) continue;
    std::istringstream items(text.substr(text.find("::") + 2));
    for (std::string item; std::getline(items, item, ',');) {
      item.erase(0, item.find_first_not_of(' '));
      declared.insert(item.substr(0, item.find_first_of(" (")));
    }
  }
  if (executable >= statements.size()) return 0;
  std::vector<std::string> added;
  std::string line = freeForm ? "INTENT(IN) :: " : "      INTENT(IN) :: ";
  size_t count = 0;
  for (const std::string& name : names) {
    if (declared.count(name)) continue;
    const std::string piece = (count++ > 0 ? ", " : "") + name;
    // A fixed-form line holds 72 columns, the "," that goes on in the next one included.
    if (!freeForm && line.size() + piece.size() > 71) {
      added.push_back(line + ",");
      line = "     $ " + name;
    } else {
      line += piece;
    }
  }
  if (count == 0) return 0;
  added.push_back(line);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(statements[executable].line), added.begin(), added.end());
  source.clear();
  for (const std::string& kept : lines) source += kept + "\n";
  return count;
}

// Every argument the API unit makes const, declared INTENT(IN) in a copy of its routine: the
// compiler must take each copy without an error, since a routine that wrote into one of them
// would write into a Pascal constant.
void ExpectConstArgumentsAreIntentIn(const std::string& root, const std::vector<std::string>& patterns,
                                     const std::string& setup, size_t leastArguments) {
  TempFolder work;
  ConvertCopy(root, patterns, work);
  const auto consts = ConstArguments(ReadBytes(work / "lapack_api.pas"));
  std::filesystem::create_directories(work / "checked");
  size_t files = 0, arguments = 0;
  for (const std::string& pattern : patterns) {
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? root : root + "/" + pattern.substr(0, slash);
    const std::string extension = pattern.substr(pattern.rfind('.'));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (Upper(entry.path().extension().string()) != Upper(extension)) continue;
      const auto found = consts.find(Upper(entry.path().stem().string()));
      if (found == consts.end()) continue;
      std::string source = ReadBytes(entry.path().string());
      const size_t added = WithIntentIn(source, found->second, extension == ".f90");
      if (added == 0) continue;
      arguments += added;
      // Each copy in a folder of its own: some routines stand in two folders.
      const std::string copy = work / ("checked/" + std::to_string(++files));
      std::filesystem::create_directories(copy);
      WriteBytes(copy + "/" + name, source);
    }
  }
  const ProgramResult checked = RunProgram(
      "/bin/sh",
      {"-c", setup + " && find checked -type f | xargs -n 50 -P 2 gfortran -fsyntax-only -w -I. 2>&1 | grep -c 'Error:'; true"},
      work.Path());
  EXPECT_EQ(checked.out, "0\n") << "errors, of which the first:\n"
                                 << RunProgram("/bin/sh",
                                               {"-c", setup + " && find checked -type f | xargs -n 50 gfortran "
                                                      "-fsyntax-only -w -I. 2>&1 | grep -B4 'Error:' | head -60"},
                                               work.Path())
                                        .out;
  EXPECT_GE(arguments, leastArguments) << root;
}

// A routine of a fixed-form source: its name and arguments as its header writes them, its
// lines (the comment lines before its header included), where its executable statements begin
// and the arguments that an INTENT statement or attribute already describes.
struct FortranRoutine {
  std::string name, file;
  std::vector<std::string> arguments;
  std::vector<std::string> lines;
  size_t executable = 0;  // the line before which the declarations end; npos: none
  std::set<std::string> described;
};

std::string WithoutBlanks(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\t') kept += c;
  return kept;
}

// The routines of a source, each ending with its END statement; a main program or a BLOCK
// DATA gets no name.
std::vector<FortranRoutine> SplitRoutines(const std::string& source, const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<SourceStatement> statements = Statements(lines, false);
  std::vector<FortranRoutine> routines;
  size_t firstLine = 0;
  bool open = false, declarations = false;
  FortranRoutine routine;
  for (const SourceStatement& statement : statements) {
    std::string text = WithoutBlanks(statement.text);
    while (!text.empty() && text[0] >= '0' && text[0] <= '9') text.erase(0, 1);
    if (!open) {
      open = declarations = true;
      routine = FortranRoutine();
      routine.file = file;
      for (const char* prefix : {"RECURSIVE", "PURE", "ELEMENTAL"})
        if (text.rfind(prefix, 0) == 0) text.erase(0, std::string(prefix).size());
      const size_t subroutine = text.find("SUBROUTINE"), function = text.find("FUNCTION");
      const size_t keyword = std::min(subroutine, function);
      if (keyword != std::string::npos && text.find('=') == std::string::npos) {
        const size_t start = keyword + (keyword == subroutine ? 10 : 8);
        const size_t bracket = text.find('(', start);
        routine.name = text.substr(start, bracket == std::string::npos ? std::string::npos : bracket - start);
        if (bracket != std::string::npos) {
          std::istringstream names(text.substr(bracket + 1, text.find(')', bracket) - bracket - 1));
          for (std::string name; std::getline(names, name, ',');)
            if (!name.empty()) routine.arguments.push_back(name);
        }
      }
      routine.executable = std::string::npos;
      continue;
    }
    if (text == "END" || text.rfind("ENDSUBROUTINE", 0) == 0 || text.rfind("ENDFUNCTION", 0) == 0 ||
        text.rfind("ENDPROGRAM", 0) == 0 || text.rfind("ENDBLOCKDATA", 0) == 0) {
      if (declarations) routine.executable = statement.line;
      routine.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(firstLine),
                           lines.begin() + static_cast<std::ptrdiff_t>(statement.line + 1));
      if (routine.executable != std::string::npos) routine.executable -= firstLine;
      routines.push_back(routine);
      firstLine = statement.line + 1;
      open = false;
      continue;
    }
    if (!declarations) continue;
    if (!IsDeclaration(statement.text)) {
      declarations = false;
      routine.executable = statement.line;
      continue;
    }
    if (text.find("INTENT") != std::string::npos && text.find("::") != std::string::npos) {
      std::istringstream items(text.substr(text.find("::") + 2));
      for (std::string item; std::getline(items, item, ',');) routine.described.insert(item.substr(0, item.find('(')));
    }
  }
  return routines;
}

// How the API unit passes each parameter of each routine, in order: "const", "var", "out" or
// "pointer" (a dummy procedure), by upper-case routine name.
std::map<std::string, std::vector<std::string>> ParameterKinds(const std::string& apiUnit) {
  std::map<std::string, std::vector<std::string>> routines;
  std::istringstream lines(apiUnit.substr(0, apiUnit.find("\r\nimplementation\r\n")));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('(');
    if ((line.rfind("procedure ", 0) != 0 && line.rfind("function ", 0) != 0) || open == std::string::npos) continue;
    std::vector<std::string>& kinds = routines[Upper(line.substr(line.find(' ') + 1, open - line.find(' ') - 1))];
    std::istringstream parameters(line.substr(open + 1, line.rfind(')') - open - 1));
    for (std::string parameter; std::getline(parameters, parameter, ';');) {
      parameter.erase(0, parameter.find_first_not_of(' '));
      const std::string word = parameter.substr(0, parameter.find(' '));
      kinds.push_back(word == "const" || word == "var" || word == "out" ? word : "pointer");
    }
  }
  return routines;
}

struct WholeLibrary {
  size_t routines = 0, intentIn = 0, intentInOut = 0;
  std::string compilerOutput;
  size_t writtenConstants = 0;    // "Dummy argument 'X' with INTENT(IN) in variable definition context"
  size_t constantsPassedToVar = 0;  // "Non-variable expression in variable definition context"
  size_t errors = 0;
};

// Every routine of the tree's fixed-form files (one definition of each name: the one the run
// declares) in one file, each argument that the API unit passes as const declared INTENT(IN)
// and each var or out one INTENT(INOUT); gfortran then checks every routine and every call
// between them.
WholeLibrary CheckWholeLibrary(const std::string& root, const std::map<std::string, std::vector<std::string>>& kinds,
                               const std::vector<std::string>& checked) {
  TempFolder work;
  std::vector<FortranRoutine> routines;
  bool preprocessed = false;
  for (const std::string& pattern : checked) {
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? root : root + "/" + pattern.substr(0, slash);
    const std::string extension = Upper(pattern.substr(pattern.rfind('.')));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (Upper(entry.path().extension().string()) == extension) files.push_back(entry.path());
    // In the order the tool lists them.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
      const std::string upperA = Upper(a.filename().string()), upperB = Upper(b.filename().string());
      return upperA != upperB ? upperA < upperB : a.filename().string() < b.filename().string();
    });
    for (const auto& file : files) {
      preprocessed |= file.extension() == ".F";
      for (FortranRoutine& routine : SplitRoutines(ReadBytes(file.string()), Upper(file.stem().string())))
        routines.push_back(std::move(routine));
    }
  }
  // One definition of each name: the run declares the first routine of the first file named
  // after it; other files' routines of that name stay out.
  std::map<std::string, size_t> chosen;
  for (size_t i = 0; i < routines.size(); ++i)
    if (!routines[i].name.empty() && routines[i].file == routines[i].name && !chosen.count(routines[i].name)) chosen[routines[i].name] = i;
  for (size_t i = 0; i < routines.size(); ++i)
    if (!routines[i].name.empty() && !chosen.count(routines[i].name)) chosen[routines[i].name] = i;

  WholeLibrary library;
  std::string text;
  for (size_t i = 0; i < routines.size(); ++i) {
    FortranRoutine& routine = routines[i];
    if (routine.name.empty() || chosen[routine.name] != i) continue;
    ++library.routines;
    const auto found = kinds.find(routine.name);
    std::vector<std::string> added;
    if (found != kinds.end() && routine.executable != std::string::npos) {
      EXPECT_EQ(found->second.size(), routine.arguments.size()) << routine.name;
      std::vector<std::string> in, inOut;
      for (size_t k = 0; k < found->second.size() && k < routine.arguments.size(); ++k) {
        if (routine.described.count(routine.arguments[k]) || found->second[k] == "pointer") continue;
        (found->second[k] == "const" ? in : inOut).push_back(routine.arguments[k]);
      }
      library.intentIn += in.size();
      library.intentInOut += inOut.size();
      for (const auto& [intent, names] : {std::pair{"IN", &in}, std::pair{"INOUT", &inOut}}) {
        std::string line = std::string("      INTENT(") + intent + ") :: ";
        for (size_t k = 0; k < names->size(); ++k) {
          const std::string piece = (k > 0 ? ", " : "") + (*names)[k];
          // A fixed-form line holds 72 columns, the "," that goes on in the next one included.
          if (line.size() + piece.size() > 71) {
            added.push_back(line + ",");
            line = "     $ " + (*names)[k];
          } else {
            line += piece;
          }
        }
        if (!names->empty()) added.push_back(line);
      }
    }
    for (size_t k = 0; k < routine.lines.size(); ++k) {
      if (k == routine.executable)
        for (const std::string& line : added) text += line + "\n";
      text += routine.lines[k] + "\n";
    }
  }
  // gfortran prints each message's line of source, read again from the start of the file for
  // every message: without it the check takes seconds rather than minutes.
  const std::string file = preprocessed ? "library.F" : "library.f";
  WriteBytes(work / file, text);
  const ProgramResult compiled = RunProgram(
      "/bin/sh", {"-c", "gfortran -fsyntax-only -fallow-argument-mismatch -fno-diagnostics-show-caret " + file + " 2>&1"},
      work.Path());
  library.compilerOutput = compiled.out;
  std::istringstream messages(compiled.out);
  for (std::string line; std::getline(messages, line);) {
    library.writtenConstants += line.find("with INTENT(IN) in variable definition context") != std::string::npos;
    library.constantsPassedToVar += line.find("Non-variable expression in variable definition context") != std::string::npos;
    library.errors += line.find("Error:") != std::string::npos;
  }
  std::cout << root << ": " << library.routines << " routines, " << library.intentIn << " arguments INTENT(IN), "
            << library.intentInOut << " INTENT(INOUT); const arguments written: " << library.writtenConstants
            << ", constants passed to var arguments: " << library.constantsPassedToVar << "\n";
  return library;
}

// How the API unit of a run over the patterns passes each parameter.
std::map<std::string, std::vector<std::string>> ApiUnitKinds(const std::string& root, const std::vector<std::string>& patterns) {
  TempFolder work;
  ConvertCopy(root, patterns, work);
  return ParameterKinds(ReadBytes(work / "lapack_api.pas"));
}

// The lines of the compiler's output that hold the text, the first of them.
std::string MessagesWith(const std::string& output, const std::string& text) {
  std::istringstream lines(output);
  std::string found;
  size_t count = 0;
  for (std::string line; std::getline(lines, line) && count < 30;)
    if (line.find(text) != std::string::npos) found += line + "\n", ++count;
  return found;
}

void ExpectNoWrittenConstant(const WholeLibrary& library, size_t leastRoutines, size_t leastInputs) {
  EXPECT_EQ(library.writtenConstants, 0u) << MessagesWith(library.compilerOutput, "INTENT(IN) in variable definition");
  EXPECT_EQ(library.errors, 0u) << MessagesWith(library.compilerOutput, "Error:");
  EXPECT_GE(library.routines, leastRoutines);
  EXPECT_GE(library.intentIn, leastInputs);
}

TEST(CompilerCheck, FindsWhatDiffersFromTheCompilersView) {
  const std::string dump =
      "procedure name = seedx\n"
      "  symtree: 'f'           || symbol: 'f'            \n"
      "    type spec : (LOGICAL 4)\n"
      "    attributes: (PROCEDURE DUMMY-PROC  EXTERNAL DUMMY FUNCTION)\n"
      "  symtree: 'iseed'       || symbol: 'iseed'        \n"
      "    type spec : (INTEGER 4)\n"
      "    attributes: (VARIABLE  DIMENSION DUMMY)\n"
      "    Array spec:(1 [0] AS_EXPLICIT 1 4 )\n"
      "  symtree: 'name'        || symbol: 'name'         \n"
      "    type spec : (CHARACTER 6_8 1)\n"
      "    attributes: (VARIABLE  DUMMY)\n"
      "  symtree: 'seedx'       || symbol: 'seedx'        \n"
      "    type spec : (UNKNOWN 0)\n"
      "    attributes: (PROCEDURE  SUBROUTINE)\n"
      "    Formal arglist: iseed f name\n";
  const auto view = ReadCompilerView(dump);
  ASSERT_EQ(view.count("SEEDX"), 1u);
  // A dummy procedure that the routine only hands on is a procedure all the same.
  const auto handedOn = ReadCompilerView(
      "procedure name = passx\n"
      "  symtree: 'f'           || symbol: 'f'            \n"
      "    type spec : (REAL 8)\n"
      "    attributes: (PROCEDURE  EXTERNAL DUMMY FUNCTION ARRAY-OUTER-DEPENDENCY)\n"
      "  symtree: 'passx'       || symbol: 'passx'        \n"
      "    type spec : (UNKNOWN 0)\n"
      "    attributes: (PROCEDURE  SUBROUTINE)\n"
      "    Formal arglist: f\n");
  ASSERT_EQ(handedOn.count("PASSX"), 1u);
  ASSERT_EQ(handedOn.at("PASSX").parameters.size(), 1u);
  EXPECT_TRUE(handedOn.at("PASSX").parameters[0].byValue);
  const std::string right =
      "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char6;l__NAME:NativeInt);cdecl; external 'lapacklib' "
      "name 'seedx_';\r\n";
  const auto good = CompareWithCompiler(right, view);
  EXPECT_TRUE(good.mismatches.empty()) << Listed(good.mismatches);
  EXPECT_EQ(good.routines, 1);
  EXPECT_EQ(good.arguments, 3);
  for (const char* wrong : {
           "procedure _SEEDX(var ISEED:integer;F:pointer;var NAME:char6;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;var F:Boolean32;var NAME:char6;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char;l__NAME:NativeInt);",
           "procedure _SEEDX(var ISEED:aryinteger;F:pointer;var NAME:char6);",
           "procedure _SEEDX(var ISEED:aryinteger;var NAME:char6;l__NAME:NativeInt);",
           "procedure _FUNC_SEEDX(var RESULT_:integer;var ISEED:aryinteger;F:pointer;var NAME:char6;l__NAME:NativeInt);",
       }) {
    std::string line = wrong;
    line.insert(line.size() - 1, std::string(");cdecl; external 'lapacklib' name '") +
                                     (line.find("FUNC_") != std::string::npos ? "func_" : "") + "seedx_'");
    line.erase(line.find(");cdecl;") - 1, 1);
    EXPECT_FALSE(CompareWithCompiler(line, view).mismatches.empty()) << line;
  }
}

TEST(CompilerCheck, FixtureDeclarationsMatchTheCompiler) {
  TempFolder work;
  const std::string result = ConvertCopy(kFixtures, {"*.f"}, work);
  const auto view = ReadCompilerView(CompilerDump(kFixtures, {"*.f"}, work));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << Listed(check.mismatches);
  size_t fixtures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) fixtures += entry.path().extension() == ".f";
  EXPECT_EQ(static_cast<size_t>(check.routines), fixtures);
  EXPECT_GT(check.arguments, 40);
}

TEST(CompilerCheck, FixtureConstArgumentsTakeIntentIn) {
  ExpectConstArgumentsAreIntentIn(kFixtures, {"*.f"}, "true", 8);
}

TEST(CompilerCheck, LapackConstArgumentsTakeIntentIn) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  ExpectConstArgumentsAreIntentIn(kCorpus, {"BLAS/SRC/*.f", "SRC/*.f", "INSTALL/*.f"}, "true", 9000);
}

TEST(CompilerCheck, ModernLapackConstArgumentsTakeIntentIn) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  const std::string modules = "gfortran -c '" + corpus + "/SRC/la_constants.f90' && gfortran -c -cpp '" + corpus +
                              "/SRC/la_xisnan.F90'";
  ExpectConstArgumentsAreIntentIn(corpus, {"BLAS/SRC/*.f", "BLAS/SRC/*.f90", "SRC/*.f", "SRC/*.f90", "INSTALL/*.f"},
                                  modules, 15000);
}

TEST(CompilerCheck, IntrinsicProceduresAreGfortrans) {
  // A name the unit takes for an intrinsic and gfortran does not would be a routine of the
  // library that changes nothing.
  TempFolder work;
  std::string source = "      SUBROUTINE T\n";
  for (std::string_view name : IntrinsicProcedureNames()) source += "      INTRINSIC " + std::string(name) + "\n";
  source += "      END\n";
  WriteBytes(work / "intrinsics.f", source);
  const ProgramResult compiled = RunProgram(
      "/bin/sh", {"-c", "gfortran -fsyntax-only -fmax-errors=0 -fno-diagnostics-show-caret intrinsics.f 2>&1"}, work.Path());
  EXPECT_EQ(compiled.out, "");
  EXPECT_EQ(compiled.exitStatus, 0);
}

TEST(CompilerCheck, FixtureLibraryWholeTakesTheUnitsIntents) {
  ExpectNoWrittenConstant(CheckWholeLibrary(kFixtures, ApiUnitKinds(kFixtures, {"*.f"}), {"*.f"}), 25, 60);
}

TEST(CompilerCheck, LapackWholeTakesTheUnitsIntents) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  const std::vector<std::string> patterns = {"BLAS/SRC/*.f", "SRC/*.f", "INSTALL/*.f"};
  ExpectNoWrittenConstant(CheckWholeLibrary(kCorpus, ApiUnitKinds(kCorpus, patterns), patterns), 1500, 9000);
}

TEST(CompilerCheck, ModernLapackWholeTakesTheUnitsIntents) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  // The free-form routines are part of the run (the fixed-form ones call them), not of the file.
  ExpectNoWrittenConstant(
      CheckWholeLibrary(corpus,
                        ApiUnitKinds(corpus, {"BLAS/SRC/*.f", "BLAS/SRC/*.f90", "SRC/*.f", "SRC/*.f90", "INSTALL/*.f"}),
                        {"BLAS/SRC/*.f", "SRC/*.f", "INSTALL/*.f"}),
      2000, 14000);
}

TEST(CompilerCheck, WholeLibraryCheckCountsWhatTheCompilerReports) {
  // Kinds that are wrong on purpose: USEX's N as const, though SETX writes what it is handed;
  // LITX hands SETX a constant.
  TempFolder source;
  WriteBytes(source / "setx.f", "*     SETX sets K.\n      SUBROUTINE SETX( K, J )\n      INTEGER K, J\n      K = J\n      END\n");
  WriteBytes(source / "usex.f",
             "      SUBROUTINE USEX( N )\n      INTEGER N\n      EXTERNAL SETX\n      CALL SETX( N, 1 )\n"
             "      END\n      SUBROUTINE USEX( N )\n      END\n");
  WriteBytes(source / "litx.f", "      SUBROUTINE LITX\n      CALL SETX( 3, 1 )\n      END\n");
  const WholeLibrary library =
      CheckWholeLibrary(source.Path(), {{"SETX", {"var", "const"}}, {"USEX", {"const"}}, {"LITX", {}}}, {"*.f"});
  EXPECT_EQ(library.routines, 3u);
  EXPECT_EQ(library.intentIn, 2u);
  EXPECT_EQ(library.intentInOut, 1u);
  EXPECT_EQ(library.writtenConstants, 1u) << library.compilerOutput;
  EXPECT_EQ(library.constantsPassedToVar, 1u) << library.compilerOutput;
  EXPECT_EQ(library.errors, 0u) << library.compilerOutput;
}

TEST(CompilerCheck, LapackDeclarationsMatchTheCompiler) {
  if (!std::filesystem::is_directory(kCorpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  const std::vector<std::string> patterns = {"BLAS/SRC/*.f", "SRC/*.f", "INSTALL/*.f"};
  TempFolder work;
  const std::string result = ConvertCopy(kCorpus, patterns, work);
  const auto view = ReadCompilerView(CompilerDump(kCorpus, patterns, work));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.size() << " mismatches\n" << Listed(check.mismatches);
  EXPECT_GT(check.routines, 1500);
}

TEST(CompilerCheck, ModernLapackDeclarationsMatchTheCompiler) {
  const std::string corpus = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12").string();
  if (!std::filesystem::is_directory(corpus + "/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << corpus << " (the shared corpus is not beside this checkout)";
  const std::vector<std::string> patterns = {"BLAS/SRC/*.f", "BLAS/SRC/*.f90", "SRC/*.f", "SRC/*.f90", "INSTALL/*.f"};
  TempFolder work;
  const std::string result = ConvertCopy(corpus, patterns, work);
  const std::string modules = "gfortran -c '" + corpus + "/SRC/la_constants.f90' && gfortran -c -cpp '" + corpus +
                              "/SRC/la_xisnan.F90'";
  const auto view = ReadCompilerView(CompilerDump(corpus, patterns, work, modules));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.size() << " mismatches\n" << Listed(check.mismatches);
  EXPECT_GT(check.routines, 2000);
  // The free-form and the RECURSIVE routines are compared too.
  for (const std::string symbol : {"name 'func_dnrm2_'", "name 'dlartg_'", "name 'dgetrf2_'", "name 'zgedmd_'"})
    EXPECT_NE(result.find(symbol), std::string::npos) << symbol;
}

// Every routine of one file that holds a whole folder's (BLAS as a library of several
// routines per file ships it) against the compiler's view of that file.
void ExpectEveryRoutineOfOneFileMatches(const std::string& folder, size_t routines) {
  TempFolder work;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".f") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string joined;
  for (const auto& file : files) {
    joined += ReadBytes(file.string());
    if (joined.back() != '\n') joined += '\n';
  }
  std::filesystem::create_directories(work / "one");
  testing::WriteBytes(work / "one/all.f", joined);
  const std::string result = ConvertCopy(work / "one", {"*.f"}, work, true);
  const auto view = ReadCompilerView(CompilerDump(work / "one", {"*.f"}, work));
  const auto check = CompareWithCompiler(result, view);
  EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.size() << " mismatches\n" << Listed(check.mismatches);
  EXPECT_EQ(static_cast<size_t>(check.routines), routines);
}

TEST(CompilerCheck, EveryRoutineOfOneFileMatchesTheCompiler) {
  // The fixtures: each declaration, whatever its place in the file.
  ExpectEveryRoutineOfOneFileMatches(kFixtures, static_cast<size_t>(std::count_if(
                                                    std::filesystem::directory_iterator(kFixtures),
                                                    std::filesystem::directory_iterator(),
                                                    [](const auto& entry) { return entry.path().extension() == ".f"; })));
  if (!std::filesystem::is_directory(kCorpus + "/BLAS/SRC"))
    GTEST_SKIP() << "no LAPACK tree at " << kCorpus << " (the shared corpus is not beside this checkout)";
  ExpectEveryRoutineOfOneFileMatches(kCorpus + "/BLAS/SRC", 152);
  const std::string modern = (std::filesystem::path(kCorpus).parent_path() / "lapack-3.12/BLAS/SRC").string();
  ExpectEveryRoutineOfOneFileMatches(modern, 143);
}

}  // namespace
}  // namespace brimtal
