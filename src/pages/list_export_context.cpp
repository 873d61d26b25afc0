// One CSV line per record, in the dialect of util/csv.h. A value is the text
// the list shows for it (the field's display text by its column attribute,
// dates and numbers by the regional settings), converted to UTF-8; numbers
// lose the thousands separator so that a spreadsheet reads them as numbers;
// pictures and other binary values are left empty.
#include "pages/list_export_context.h"

#include <algorithm>
#include <istream>
#include <streambuf>

#include "cgi/web_response.h"
#include "db/field_types.h"
#include "db/odbc_dataset.h"
#include "model/column_attribute.h"
#include "model/evidence_item.h"
#include "model/table_template.h"
#include "pages/show_list_context.h"
#include "util/codepage.h"
#include "util/csv.h"
#include "util/exception.h"
#include "util/format.h"
#include "util/regional_settings.h"
#include "util/text.h"
#include "util/transliteration.h"
#include "web/tessaro_options.h"

namespace tessaro {

namespace {

// How much CSV one read of the response's stream makes at least.
constexpr size_t kChunkBytes = 64 * 1024;

// Binary values have no text a spreadsheet could show.
bool IsBinaryFieldType(TFieldType type) {
  switch (type) {
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftOraBlob:
      return true;
    default:
      return false;
  }
}

// A field's text as the list shows it, in UTF-8; numbers without the
// thousands separator.
std::string CellText(const TField* field) {
  if (field == nullptr || field->IsNull() || IsBinaryFieldType(field->DataType())) return "";
  std::string text = field->DisplayText();
  if (const char thousands = RegionalSettings().ThousandSeparator; thousands != 0 && IsNumericFieldType(field->DataType()))
    std::erase(text, thousands);
  return EncodeOutput(text);
}

// The item's name as a file name's base: no control characters and no path
// separators, at most 100 bytes.
std::string FileNameBase(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '\\') c = '_';
  name = Trim(name);
  if (name.size() > 100) name.resize(100);
  return name.empty() ? std::string("export") : name;
}

// The stream the response reads: every read that finds it empty asks the
// context for the next chunk of lines.
class TListExportBuffer : public std::streambuf {
 public:
  explicit TListExportBuffer(std::unique_ptr<TTessaroListExportContext> context) : context_(std::move(context)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    chunk_.clear();
    // The context goes as soon as the last line is made, with its records.
    if (context_ && !context_->WriteLines(chunk_, kChunkBytes)) context_.reset();
    if (chunk_.empty()) return traits_type::eof();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::unique_ptr<TTessaroListExportContext> context_;  // null once the last line is made
  std::string chunk_;                                   // the lines being read
};

class TListExportStream : public std::istream {
 public:
  explicit TListExportStream(std::unique_ptr<TTessaroListExportContext> context)
      : std::istream(nullptr), buffer_(std::move(context)) {
    rdbuf(&buffer_);
  }

 private:
  TListExportBuffer buffer_;
};

}  // namespace

TTessaroListExportContext::TTessaroListExportContext(TWebRequest* request, TWebAppOptions* options,
                                                     TWebResponse* response)
    : TPublished(request, options, response) {}

TTessaroListExportContext::~TTessaroListExportContext() {
  if (list_) list_->Close();
}

void TTessaroListExportContext::InitContext() {
  TTessaroEvidenceContext::InitContext();
  if (!valid_) return;
  // As on the list page: an item whose action is not its own opens nothing.
  if (const std::string& id = EvidenceItem()->IDAction; !id.empty() && FindAction(id) == nullptr) RequireLogin();
}

void TTessaroListExportContext::PrepareContext() {
  TTessaroEvidenceContext::PrepareContext();
  const TEvidenceItem& item = *EvidenceItem();
  const std::string sql = Trim(item.ParametrizedSelectClause.Text());
  if (sql.empty()) throw Exception(Cp1250("není nastaveno SQL pro položky"));
  if (const TTessaroOptions* options = PortalOptions()) max_rows_ = std::max(options->ExportMaxRows, 0);

  OpenConnection(true);
  const TStrings& request_fields = RequestFields();
  if (RequestSortsList(request_fields)) {
    list_ = OpenDataSet(sql, clUseClient, ctStatic);
    ApplyListSorting(*list_, request_fields);
  } else {
    list_ = OpenDataSet(sql, clUseServer, ctOpenForwardOnly);
  }
  ApplyColumnAttributes(*list_, item.ColumnAttributes);

  for (const TTableColumn* column : ShownListColumns(item.ProducerTemplate(), item.ColumnAttributes)) {
    std::string caption = Trim(column->Title.Caption);
    // A link to a detail page, an action or a script shows the same text in
    // every row (the caption, the portal's link text or none): no data. The
    // one that shows the value itself exports the value.
    if (const auto* attribute = item.ColumnAttributes.FindByFieldName(column->FieldName);
        attribute != nullptr && attribute->LinkKind() >= 2 && !attribute->IsCheckbox()) {
      if (!SameText(caption, "<FIELD>")) continue;
      caption.clear();
    }
    captions_.push_back(EncodeOutput(caption.empty() ? column->FieldName : caption));
    fields_.push_back(list_->FindField(column->FieldName));
  }
}

std::string TTessaroListExportContext::AsciiFileName() const {
  std::string name = FileNameBase(EvidenceItem()->EffectiveName());
  Transliterate(name);
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view(" -_.()").find(c) != std::string_view::npos;
    if (!plain) c = '_';
  }
  return name + ".csv";
}

std::string TTessaroListExportContext::EncodedFileName() const {
  // Only the characters a parameter value may hold bare stay (RFC 8187).
  static constexpr std::string_view kBare = "!#$&+-.^_`|~";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : EncodeOutput(FileNameBase(EvidenceItem()->EffectiveName())) + ".csv") {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        kBare.find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

void TTessaroListExportContext::Send(std::unique_ptr<TTessaroListExportContext> context, TWebResponse& response) {
  response.SetContentType("text/csv; charset=utf-8");
  response.SetCustomHeader("Content-Disposition", "attachment; filename=\"" + context->AsciiFileName() +
                                                      "\"; filename*=UTF-8''" + context->EncodedFileName());
  response.SetContentStream(std::make_unique<TListExportStream>(std::move(context)));
  // The stream and the context in it go once the response is out (or could
  // not go out): no later page of this request may send its lines.
  struct TDropStream {
    TWebResponse& response;
    ~TDropStream() { response.SetContentStream(nullptr); }
  } drop{response};
  response.SendResponse();
}

void TTessaroListExportContext::AppendCaptions(std::string& out) const {
  for (size_t i = 0; i < captions_.size(); ++i) AppendCsvField(out, captions_[i], i == 0);
  out += kCsvLineEnd;
}

void TTessaroListExportContext::AppendRecord(std::string& out) const {
  for (size_t i = 0; i < fields_.size(); ++i) AppendCsvField(out, CellText(fields_[i]), i == 0);
  out += kCsvLineEnd;
}

bool TTessaroListExportContext::WriteLines(std::string& out, size_t min_bytes) {
  try {
    if (!started_) {
      started_ = true;
      out += kCsvByteOrderMark;
      AppendCaptions(out);
      list_->First();
    }
    while (out.size() < min_bytes) {
      if (list_->Eof()) return false;
      if (max_rows_ > 0 && written_ >= max_rows_) {
        AppendCsvField(out, EncodeOutput(Format(Cp1250("Výpis je zkrácen na prvních %d záznamů."), {max_rows_})),
                       true);
        out += kCsvLineEnd;
        return false;
      }
      AppendRecord(out);
      ++written_;
      list_->Next();
    }
    return true;
  } catch (const std::exception&) {
    // The headers are out: the download can only say that it is incomplete.
    AppendCsvField(out, EncodeOutput(Cp1250("Výpis byl přerušen chybou při čtení záznamů.")), true);
    out += kCsvLineEnd;
    return false;
  }
}

}  // namespace tessaro
