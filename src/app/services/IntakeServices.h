#pragma once

#include <memory>

class DocumentTextRecognizer;
class RuleBasedDocumentReader;

// Document intake: the text recognition of dropped documents and the document reader that sorts
// them and reads their values. Shared by every open matter's intake.
struct IntakeServices final
{
    IntakeServices();
    ~IntakeServices();
    IntakeServices(const IntakeServices &) = delete;
    IntakeServices &operator=(const IntakeServices &) = delete;

    std::unique_ptr<DocumentTextRecognizer> recognizer;
    std::unique_ptr<RuleBasedDocumentReader> reader;
};
