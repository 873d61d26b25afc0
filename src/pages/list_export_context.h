// TTessaroListExportContext: the whole list of an evidence item as a CSV
// download (/ExportList). It takes the list page's keys (the item, the
// filter values and any other values its SQL binds, the sort keys), lets in
// the visitors the list page lets in, and writes every record of the item's
// list SQL, filtered and sorted as the list page would show them, with the
// columns and captions of the list and the values in the list's forms.
//
// The records are written as they are read, in chunks, while the response
// is sent: an unsorted list is read through a forward-only cursor, so memory
// stays flat however long it is. A sorted list must be read whole first (it
// is sorted in memory by the same Czech text order as the list page, not by
// the database). The option ExportMaxRows caps the records written; a last
// line says so when the cap cut the list short.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pages/evidence_context.h"

namespace tessaro {

class TField;
class TOdbcDataSet;

class TTessaroListExportContext : public TPublished<TTessaroListExportContext, TTessaroEvidenceContext> {
 public:
  static void DeclareProperties(TPropertyDeclarations<TTessaroListExportContext>&) {}
  TTessaroListExportContext(TWebRequest* request, TWebAppOptions* options, TWebResponse* response);
  ~TTessaroListExportContext() override;

  // A download is no page of the visitor's trail.
  bool KeepsHistory() const override { return false; }

  // Sends the download: the headers, then the CSV as a stream that owns
  // `context`, so that the records are read and formatted while the
  // response is written. The context is gone when this returns.
  static void Send(std::unique_ptr<TTessaroListExportContext> context, TWebResponse& response);

  // The download's file name from the item's name: plain ASCII letters,
  // digits, blanks and "-_.()" (for the filename parameter), and its UTF-8
  // form percent-encoded for filename*.
  std::string AsciiFileName() const;
  std::string EncodedFileName() const;

  // Appends lines of CSV to `out` (the byte-order mark and the captions
  // first) until it holds at least `min_bytes`; false once the last line is
  // written. A failure while reading ends the text with a line saying so.
  bool WriteLines(std::string& out, size_t min_bytes);

 protected:
  void InitContext() override;
  void PrepareContext() override;

 private:
  void AppendCaptions(std::string& out) const;
  void AppendRecord(std::string& out) const;

  std::unique_ptr<TOdbcDataSet> list_;  // the records, streaming unless sorted
  std::vector<std::string> captions_;   // UTF-8, one per exported column
  std::vector<TField*> fields_;         // the column's field; null when the list lacks it
  int max_rows_ = 0;                    // records written at most; 0: all
  int written_ = 0;                     // records written so far
  bool started_ = false;                // the captions are out
};

}  // namespace tessaro
