#include "app/services/IntakeServices.h"

#include "intake/DocumentTextRecognizer.h"
#include "intake/RuleBasedDocumentReader.h"

IntakeServices::IntakeServices()
    : recognizer(std::make_unique<DocumentTextRecognizer>()), reader(std::make_unique<RuleBasedDocumentReader>())
{ }

IntakeServices::~IntakeServices() = default;
