// Whole insurance policies and wills as insurers, solicitors and will-makers write them, as
// recognition reads them, proposed as the application proposes them: each detail read, and none read
// from a neighbouring detail (a premium, an excess or a product's name; the will-maker, an alternate
// executor or a witness's address).
#include "intake/DocumentKind.h"
#include "intake/IntakeDocumentType.h"
#include "intake/IntakeField.h"
#include "intake/RuleBasedDocumentReader.h"

#include <Await.h>

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

using Fields = QHash<QString, QString>;

// The values proposed for `text` read as a document of `kind`, by their keys.
Fields proposedFields(DocumentKind kind, const QString &text)
{
    const IntakeDocumentType *type = intakeDocumentType(kind);
    EXPECT_NE(type, nullptr);
    if (!type)
        return {};
    RuleBasedDocumentReader model;
    const auto proposal = await(type->extract(model, text, {}, {}));
    EXPECT_TRUE(proposal.has_value());
    Fields fields;
    if (proposal) {
        for (const IntakeField &field : proposal->fields) {
            if (!field.proposedValue.isEmpty())
                fields.insert(field.key, field.proposedValue);
        }
    }
    return fields;
}

std::string printed(const Fields &fields)
{
    std::string out;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        out += field.key().toStdString() + " = \"" + field.value().toStdString() + "\"\n";
    return out;
}

// Each of `expected` proposed as given, and no other field of `keys` proposed at all.
void expectProposed(DocumentKind kind, const QString &text, const Fields &expected, const QStringList &keys)
{
    SCOPED_TRACE(text.toStdString());
    const Fields fields = proposedFields(kind, text);
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString() + "\n" + printed(fields));
        EXPECT_EQ(fields.value(key).toStdString(), expected.value(key).toStdString());
    }
}

const QStringList &policyKeys()
{
    static const QStringList keys{QStringLiteral("insurer.name"), QStringLiteral("insurance.policy_number"),
                                  QStringLiteral("insurance.type")};
    return keys;
}

const QStringList &willKeys()
{
    static const QStringList keys{QStringLiteral("executor.full_names"),    QStringLiteral("estate.will_date"),
                                  QStringLiteral("beneficiary1.full_name"), QStringLiteral("beneficiary2.full_name"),
                                  QStringLiteral("witness1.full_name"),     QStringLiteral("witness2.full_name")};
    return keys;
}

} // namespace

TEST(PolicyAndWillDocumentTest, ReadsPoliciesAsInsurersSetThemOut)
{
    const struct
    {
        const char *what;
        QString text;
        Fields expected;
    } cases[] = {
        {"a certificate of currency naming its insurer only in the footer, beside a product's name",
         QStringLiteral("CERTIFICATE OF CURRENCY\nHome and Contents Insurance\nDate of issue: 12 January 2026\n"
                        "Policyholder: Jane Citizen\nPolicy No.: HC 0418 2297\nType of cover: Home buildings and "
                        "contents\nSum insured: $585,000\nBasic excess: $750\nAnnual premium: $2,118.40 (incl. GST "
                        "and stamp duty)\nThis certificate is a summary only.\nBluegum Mutual Insurance Limited ABN "
                        "41 008 226 915 AFSL 241 307\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("Bluegum Mutual Insurance Limited")},
          {QStringLiteral("insurance.policy_number"), QStringLiteral("HC 0418 2297")},
          {QStringLiteral("insurance.type"), QStringLiteral("Home buildings and contents")}}},
        {"a life insurer's letter, its letterhead in capitals, its reference no policy number",
         QStringLiteral("KOOKABURRA LIFE LIMITED\nLevel 9, 200 Queen Street, Brisbane QLD 4000 | ABN 63 091 442 810\n"
                        "Mrs Annabel Roos\n14 Wirrinda Way\nToowoomba QLD 4350\nOur reference: KLP-7730416\nDear Mrs "
                        "Roos,\nYour life insurance policy anniversary\nLife insured Annabel Joy Roos\nProduct: Term "
                        "Life Cover\nDeath cover $850,000\nPremium (annual) $1,964.22\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("KOOKABURRA LIFE LIMITED")},
          {QStringLiteral("insurance.type"), QStringLiteral("Term Life Cover")}}},
        {"a renewal notice whose reference is not its policy number",
         QStringLiteral("Renewal notice\nOur reference: REN-00451\nPolicy number: MOT-4471902\nYour Car Insurance is "
                        "due for renewal on 14 March 2026.\nThis insurance is issued by Wattle General Insurance Pty "
                        "Ltd ABN 11 000 016 722.\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("Wattle General Insurance Pty Ltd")},
          {QStringLiteral("insurance.policy_number"), QStringLiteral("MOT-4471902")}}},
        {"a renewal letter giving its number and its cover in sentences beside the sum insured and the premium",
         QStringLiteral("Wattle General Insurance Pty Ltd\nABN 18 119 622 407 AFSL 301 448\nDear Mr Citizen,\n"
                        "Your home buildings policy 40718263 renews on 12 February 2026.\nYour policy covers you for "
                        "$450,000 for the building. Your excess stays at $750.\nYour renewal premium is $1,836.90, "
                        "which includes GST of $152.10 and stamp duty of $161.40.\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("Wattle General Insurance Pty Ltd")},
          {QStringLiteral("insurance.policy_number"), QStringLiteral("40718263")},
          {QStringLiteral("insurance.type"), QStringLiteral("home buildings")}}},
        {"a certificate of currency under a brand set in capitals over the company's full name",
         QStringLiteral("PELICAN MUTUAL\nPelican Mutual Insurance Ltd ABN 51 008 417 926 AFS Licence No. 241 993\n"
                        "CERTIFICATE OF CURRENCY\nThis is to certify that the policy described below is current.\n"
                        "Insured: Example Joinery Pty Ltd\nPolicy No.: PL 0047 93316\nCLASS OF INSURANCE: Public "
                        "and products liability\nLIMIT OF INDEMNITY $20,000,000 any one occurrence\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("Pelican Mutual Insurance Ltd")},
          {QStringLiteral("insurance.policy_number"), QStringLiteral("PL 0047 93316")},
          {QStringLiteral("insurance.type"), QStringLiteral("Public and products liability")}}},
        {"a renewal notice whose letterhead carries the insurer's web address and telephone number",
         QStringLiteral("Seabreeze Insurance seabreeze.com.au | 13 24 68\nMr Oliver Example\n3 Tallowwood Avenue\n"
                        "Bellingen NSW 2454\nIt's time to renew your Home and Contents insurance\nPolicy number: "
                        "HCB-118-402-557\nRenewal date: 14 Sep 2025\nSeabreeze Insurance is a trading name of "
                        "Sandpiper General Insurance Limited ABN 32 004 208 119 AFSL 239 545\n"),
         {{QStringLiteral("insurer.name"), QStringLiteral("Seabreeze Insurance")},
          {QStringLiteral("insurance.policy_number"), QStringLiteral("HCB-118-402-557")},
          {QStringLiteral("insurance.type"), QStringLiteral("Home and Contents")}}},
        {"a schedule headed by its product in capitals, its insurer a broker's client",
         QStringLiteral("COMPREHENSIVE CAR INSURANCE\nPolicy Schedule\nSaltbush Insurance Brokers Pty Ltd ABN 12 345 "
                        "678 901 AFSL 445 566\nThe insured: Roderick Tan Nguyen\nExcess: $650\nPremium: $1,377.95\n"
                        "Stamp duty: $102.40\n"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectProposed(DocumentKind::insurancePolicy, c.text, c.expected, policyKeys());
    }
    // The letterhead's web address and telephone number as a weak scan reads them: a dot read as a
    // space, another lost, the number's groups run together.
    expectProposed(DocumentKind::insurancePolicy,
                   QStringLiteral("Seabreeze Insurance seabreeze. com au | 13 2468\nIt's time to renew your Landlord "
                                  "insurance\nPolicy number: LDL-2201-884\n"),
                   {{QStringLiteral("insurer.name"), QStringLiteral("Seabreeze Insurance")},
                    {QStringLiteral("insurance.policy_number"), QStringLiteral("LDL-2201-884")},
                    {QStringLiteral("insurance.type"), QStringLiteral("Landlord")}},
                   policyKeys());
}

TEST(PolicyAndWillDocumentTest, ReadsAPolicysOwnDetailsAndNoneOfItsNeighbours)
{
    const QString number = QStringLiteral("insurance.policy_number");
    const QString type = QStringLiteral("insurance.type");
    const QString insurer = QStringLiteral("insurer.name");
    const struct
    {
        QString line;
        QString key; // empty: nothing read
        QString value;
    } cases[] = {
        {QStringLiteral("Policy No. HPA 0123 4567"), number, QStringLiteral("HPA 0123 4567")},
        {QStringLiteral("POLICY NUMBER: 0099 1234 55"), number, QStringLiteral("0099 1234 55")},
        {QStringLiteral("Certificate no.: CI-20931874"), number, QStringLiteral("CI-20931874")},
        {QStringLiteral("Insurance certificate number: 0081234"), number, QStringLiteral("0081234")},
        {QStringLiteral("Product: Income Protection Plus"), type, QStringLiteral("Income Protection Plus")},
        {QStringLiteral("Type of cover: Landlord insurance"), type, QStringLiteral("Landlord insurance")},
        {QStringLiteral("Insurer: Bluegum Insurance Limited"), insurer, QStringLiteral("Bluegum Insurance Limited")},
        {QStringLiteral("Underwritten by: Bluegum Insurance Ltd"), insurer, QStringLiteral("Bluegum Insurance Ltd")},
        {QStringLiteral("Insurer: Bluegum Insurance Limited ABN 12 345 678 901 AFSL 234567"), insurer,
         QStringLiteral("Bluegum Insurance Limited")},
        {QStringLiteral("Insurer: Bluegum Insurance Limited (AFSL 234567)"), insurer,
         QStringLiteral("Bluegum Insurance Limited")},
        {QStringLiteral("Bluegum Insurance Group Limited ABN 12 345 678 901"), insurer,
         QStringLiteral("Bluegum Insurance Group Limited")},
        {QStringLiteral("Wattle Friendly Society Ltd."), insurer, QStringLiteral("Wattle Friendly Society Ltd.")},
        {QStringLiteral("Policy No: 7001234 Renewal date: 01/07/2026"), number, QStringLiteral("7001234")},
        // The people, the amounts and the dates of a policy fill none of its three details.
        {QStringLiteral("Life insured: Jane Citizen"), {}, {}},
        {QStringLiteral("Insured person(s): Jane Citizen and John Citizen"), {}, {}},
        {QStringLiteral("Policy owner: Citizen Family Super Pty Ltd"), {}, {}},
        {QStringLiteral("Policyholder: Jane Citizen"), {}, {}},
        {QStringLiteral("The insured: Jane Citizen"), {}, {}},
        {QStringLiteral("Sum insured: $650,000"), {}, {}},
        {QStringLiteral("Benefit amount: $15,000"), {}, {}},
        {QStringLiteral("Amount of cover: $500,000"), {}, {}},
        {QStringLiteral("Death cover: $750,000"), {}, {}},
        {QStringLiteral("Excess: $500"), {}, {}},
        {QStringLiteral("Premium: $1,245.60 incl. GST $103.12 and stamp duty $98.40"), {}, {}},
        {QStringLiteral("Period of insurance: 01/07/2025 to 01/07/2026"), {}, {}},
        {QStringLiteral("Commencement date: 1 March 2020"), {}, {}},
        {QStringLiteral("Cover start: 01/07/2025"), {}, {}},
        {QStringLiteral("Expiry: 01/07/2026"), {}, {}},
        {QStringLiteral("Renewal date: 14 March 2026"), {}, {}},
        {QStringLiteral("Claim number: CLM-2231907"), {}, {}},
        {QStringLiteral("Our reference: CLM-2231907"), {}, {}},
        {QStringLiteral("Our ref: TPD/0045127"), {}, {}},
        {QStringLiteral("Home and Contents Insurance"), {}, {}},
        {QStringLiteral("THIRD PARTY PROPERTY DAMAGE INSURANCE"), {}, {}},
        {QStringLiteral("Public Liability Insurance"), {}, {}},
        {QStringLiteral("Saltbush Insurance Brokers Pty Ltd ABN 12 345 678 901"), {}, {}},
    };
    for (const auto &c : cases) {
        Fields expected;
        if (!c.key.isEmpty())
            expected.insert(c.key, c.value);
        expectProposed(DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\n") + c.line + QLatin1Char('\n'),
                       expected, policyKeys());
    }
}

TEST(PolicyAndWillDocumentTest, ReadsWillsAsSolicitorsAndWillMakersDrawThem)
{
    const struct
    {
        const char *what;
        QString text;
        Fields expected;
    } cases[] = {
        {"a will drawn in capitals with an alternate executor and its witnesses set side by side",
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT\nof me CORNELIUS JAMES WHITLOCK of 5 Tallowwood Close, "
                        "Port Macquarie.\n1. I REVOKE all former wills.\n2. I APPOINT my wife MARGARET ROSE WHITLOCK "
                        "to be the sole executrix and trustee of this my\nwill but if she dies before me then I "
                        "APPOINT my son DAVID JAMES WHITLOCK to be\nexecutor and trustee of this my will.\n3. I GIVE "
                        "the whole of my estate to my wife MARGARET ROSE\nWHITLOCK absolutely.\nDATED this 14th day "
                        "of June 2018\nSIGNED by the testator CORNELIUS JAMES WHITLOCK in our presence:\nWitness: "
                        "Priscilla Ann Dunmore Witness: Gerald Francis Okonkwo\nAddress: 12 Horton Street, Address: "
                        "12 Horton Street,\nOccupation: Solicitor Occupation: Legal secretary\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("MARGARET ROSE WHITLOCK")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2018-06-14")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("MARGARET ROSE WHITLOCK")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Priscilla Ann Dunmore")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Gerald Francis Okonkwo")}}},
        {"the office named before the executor, a gift 'unto', witnesses listed under their heading",
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT\nof me EILEEN MAY TREGONNING of 14 Banksia Parade, "
                        "Bathurst.\n1. I HEREBY REVOKE all former Wills.\n2. I APPOINT as executor and trustee of "
                        "this my Will my nephew\nDesmond Arthur Pollard of 3 Keppel Street, Bathurst.\n3. |\uFFFD GIVE "
                        "DEVISE AND BEQUEATH the whole of my estate unto my niece\nRosalind Faye Pollard absolutely.\n"
                        "IN WITNESS WHEREOF I have hereunto set my hand this 9th day of August 2017.\nSIGNED by the "
                        "said testatrix as her last Will in our presence.\nWitnesses\nGregory Alan Whitfield, "
                        "Solicitor, 88 William Street, Bathurst\nNarelle Joy Hextall, Legal Secretary, 88 William "
                        "Street, Bathurst\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("Desmond Arthur Pollard")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2017-08-09")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Rosalind Faye Pollard")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Gregory Alan Whitfield")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Narelle Joy Hextall")}}},
        {"a plain-language will with a will-maker, a date of signature and witnesses' names in other words (the "
         "attestation's stop not read)",
         QStringLiteral("Will\nI, Farid Hassan Qureshi, of 6/21 Lorne Avenue, Killara NSW 2071, make this will.\n"
                        "My executors\n| appoint Leila Qureshi and Omar Hassan Qureshi jointly as my executors.\n"
                        "Gifts\n| give my whole estate to my wife Leila Qureshi.\nDate of signature: 22 February 2021\n"
                        "Signed by the will-maker in the presence of the witnesses named below\nName of witness in "
                        "full: Bernadette Clare Okafor\nWitness address: 40 Pacific Highway, Gordon NSW 2072\nWitness "
                        "2 printed name: Thanh Van Nguyen\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("Leila Qureshi and Omar Hassan Qureshi")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2021-02-22")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Leila Qureshi")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Bernadette Clare Okafor")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Thanh Van Nguyen")}}},
        {"an 'I' doubted or run into its verb, and the will-maker signing in the presence of two witnesses",
         QStringLiteral(
             "Will of Bernard Keith Ashdown\nThis is the last will of me, Bernard Keith Ashdown, of 61 "
             "Mitchell Street, Bendigo.\n1. I revoke all previous wills.\n2. I\uFFFD appoint Fiona Ruth "
             "Ashdown of 61 Mitchell Street, Bendigo to be the\nexecutor and trustee of this will.\n3. Igive "
             "my estate to my son Thomas Ashdown and my daughter Olivia Clare\nAshdown in equal shares.\n"
             "Dated 2 March 2015\nSigned by Bernard Keith Ashdown as his last will in the presence of "
             "Leonard\nVaughan Petrie and Carmel Therese Muscat, who were both present at the same time.\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("Fiona Ruth Ashdown")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2015-03-02")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Thomas Ashdown")},
          {QStringLiteral("beneficiary2.full_name"), QStringLiteral("Olivia Clare Ashdown")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Leonard Vaughan Petrie")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Carmel Therese Muscat")}}},
        {"a will form's lines for its executors and witnesses, an alternate executor left out",
         QStringLiteral("LAST WILL AND TESTAMENT\nWill-maker: Jane Mary Citizen\nExecutor(s): John Paul Citizen and "
                        "Mary Anne Sample\nAlternate executor: Peter Sample\nGift: I leave my whole estate to my son "
                        "John Paul Citizen.\nDate of will: 3 May 2019\nWitnesses:\n1. Alan Robert Example of 2 "
                        "Example Road, Ryde\n2. Beth Sample, Legal Secretary, 2 Example Road, Ryde\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("John Paul Citizen and Mary Anne Sample")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2019-05-03")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("John Paul Citizen")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Alan Robert Example")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Beth Sample")}}},
        {"a witness's name and address under one label",
         QStringLiteral("I, Jane Mary Citizen, of Ryde, make this will.\nWitness name and address: Alan Robert "
                        "Example, 2 Example Road, Ryde\n"),
         {{QStringLiteral("witness1.full_name"), QStringLiteral("Alan Robert Example")}}},
        {"executors nominated and appointed, named before the words that name their office",
         QStringLiteral("I, Jane Mary Citizen, of Ryde, make this will.\nI NOMINATE AND APPOINT my son JOHN PAUL "
                        "CITIZEN of 1 Example Street, Ryde (\u201cmy Executor\u201d).\nDated the 3rd day of May, "
                        "2019\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("JOHN PAUL CITIZEN")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2019-05-03")}}},
        {"names set off by commas, and a witness form's names on the line under their labels",
         QStringLiteral(
             "I, Jane Mary Citizen, of Ryde, make this will.\nI appoint my husband, John Paul Citizen, as my "
             "executor.\nI give my estate to my daughter, Ruth Anne Citizen, absolutely.\nWITNESS 1\n"
             "Signature:\nFull name:\nAlan Robert Example\nAddress:\n2 Example Road, Ryde\nWITNESS 2\n"
             "Signature:\nFull name:\nBeth Sample\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("John Paul Citizen")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("Ruth Anne Citizen")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Alan Robert Example")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Beth Sample")}}},
        {"the will-maker's own name read where a witness's stands keeps that witness's place, blank",
         QStringLiteral("I, Alice Mary Example, of 1 Example Street, Ryde, make this will.\nlappoint Peter John "
                        "Sample as my executor.\nWitness 1 name: Alice Mary Example\nWitness 2 name: Beth Anne "
                        "Sample\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("Peter John Sample")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Beth Anne Sample")}}},
        {"two witnesses' names set side by side under their heading are no one witness's name",
         QStringLiteral("I, Jane Mary Citizen, of Ryde, make this will.\nWitnesses\nAlan Robert Example Beth Anne "
                        "Sample\n"),
         {}},
        {"a typed will's signature blocks set beside its attestation clause, each name over its caption",
         QStringLiteral("LAST WILL AND TESTAMENT\nTHIS WILL is made by me ALICE MARY EXAMPLE of 19\nExample Street, "
                        "Grafton.\n1. I REVOKE all earlier wills.\n2. I APPOINT my son\nPETER JOHN EXAMPLE\nand my "
                        "daughter\nRUTH ANNE SAMPLE\nto be the executors and trustees of this my will.\nIN WITNESS "
                        "whereof I have signed this will on the 23rd day\nof August 2011.\nSIGNED by the testatrix as "
                        "her\nlast will in the presence of ALICE MARY EXAMPLE\nus both present at the same Testatrix\n"
                        "time who at her request and\npresence of each other have Alan Robert Citizen\nsigned as "
                        "witnesses: Witness\nBeth Lee-Anne Sample\nWitness\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("PETER JOHN EXAMPLE and RUTH ANNE SAMPLE")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2011-08-23")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Alan Robert Citizen")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Beth Lee-Anne Sample")}}},
        {"a signature block's name read with doubt: no witness is offered in another's place",
         QStringLiteral("THIS WILL is made by me ALICE MARY EXAMPLE of Ryde.\nSIGNED by the testatrix in the "
                        "presence of ALICE MARY EXAMPLE\nus both present at the same Testatrix\nAlan Robert\uFFFD "
                        "Citizen\nWitness\nBeth Anne Sample\nWitness\n"),
         {}},
        {"an executor's name read where a witness stands keeps that witness's place, blank",
         QStringLiteral("I, Alice Mary Example, of 1 Example Street, Ryde, make this will.\nI appoint Peter John "
                        "Sample as my executor.\nWitness 1 name: Peter John Sample\nWitness 2 name: Beth Anne "
                        "Citizen\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("Peter John Sample")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Beth Anne Citizen")}}},
        {"a will engrossed on ruled paper: numbered lines, a margin's rule read as a bar, the year in words",
         QStringLiteral("THIS Is THE LAS T witLt\uFFFD\nAND TESTAMENT\nof me BRUCE ALLAN EXAMPLE of 27 Kurrajong "
                        "Street, Dubbo in\nthe State of New South Wales, Retired Grazier.\nI HEREBY REVOKE all former "
                        "Wills and testamentary\ndispositions heretofore made by me and DECLARE this to be my\n5 last "
                        "Will.\nI APPOINT my daughter JOANNE MAREE EXAMPLE and my |\nsolicitor GEOFFREY HUGH SAMPLE "
                        "to be the Executors and\n| Trustees of this my Will.\nI GIVE DEVISE AND BEQUEATH my property "
                        "known as\n10 Wirrinya to my grandson CALLUM JAMES EXAMPLE absolutely.\nIN WITNESS WHEREOF I "
                        "have hereunto set my hand this\nSeventeenth day of March Two thousand and twenty-one.\n15\n"
                        "SIGNED by the said BRUCE ALLAN EXAMPLE as\nhis last Will in the presence of us both\npresent "
                        "at the same time who at his request\nin his presence and in the presence of each\n20 other "
                        "have hereunto subscribed our names as\nwitnesses:\nWitness: HELEN MARGARET CITIZEN\nof 4 "
                        "Bligh Street, Dubbo, Legal secretary\nWitness: ANTHONY PAUL SAMPLE\nof 15 Church Street, "
                        "Dubbo, Solicitor\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("JOANNE MAREE EXAMPLE and GEOFFREY HUGH SAMPLE")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2021-03-17")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("CALLUM JAMES EXAMPLE")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("HELEN MARGARET CITIZEN")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("ANTHONY PAUL SAMPLE")}}},
        {"a will kit's blanks filled in by hand in capitals after its printed words",
         QStringLiteral("LAST WILL AND TESTAMENT\nTHIS IS THE LAST WILL of me ROSEMARY JOAN EXAMPLE\n1. I revoke all "
                        "previous wills and codicils made by me.\n3. I give the following gifts:\nMY CAR to My NIECE "
                        "KATE LOUISE SAMPLE\nSigned on the 4TH day of JUNE 20 18\n"),
         {{QStringLiteral("estate.will_date"), QStringLiteral("2018-06-04")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("KATE LOUISE SAMPLE")}}},
        {"the same blanks misread: a name in mixed case, the year's figures in doubt",
         QStringLiteral("LAST WILL AND TESTAMENT\nTHIS IS THE LAST WILL of me ROSEMARY JOAN EXAMPLE\n1. I revoke all "
                        "previous wills and codicils made by me.\n3. I give the following gifts:\nMY CAR To My NIECE "
                        "KaTe LOUISE SAMPLE\nSigned on the 4TH day of JUNE 20\uFFFD 18\n"),
         {}},
        {"a codicil, its witnesses' particulars side by side, a label's colon read as a full stop",
         QStringLiteral("FIRST CODICIL\nTHIS IS THE FIRST CODICIL to the will dated 2 May 2016 of me, DOROTHY ELAINE "
                        "EXAMPLE, of 5\nSeaview Parade, Kiama in the State of New South Wales\n1. I revoke clause 3 "
                        "of my will and in its place I appoint my son ANDREW PAUL EXAMPLE to be the\nsole executor "
                        "and trustee of my will\n2. I give my late husband's war medals to my grandson BENJAMIN "
                        "LEWIS EXAMPLE.\n3. In all other respects I confirm my will\nDated 19 November 2023\nSIGNED "
                        "by DOROTHY ELAINE EXAMPLE as a codicil to her will in our presence, both present at the\n"
                        "same time, and attested by us in her presence and in the presence of each other\nSignature\n"
                        "Witness Witness\nName. Wendy Louise Citizen Name. Hamish Peter Sample\nAddress. 2/11 "
                        "Terralong Street, Kiama NSW 2533 Address: 88 Manning Street, Kiama NSW 2533\n"),
         {{QStringLiteral("executor.full_names"), QStringLiteral("ANDREW PAUL EXAMPLE")},
          {QStringLiteral("estate.will_date"), QStringLiteral("2023-11-19")},
          {QStringLiteral("beneficiary1.full_name"), QStringLiteral("BENJAMIN LEWIS EXAMPLE")},
          {QStringLiteral("witness1.full_name"), QStringLiteral("Wendy Louise Citizen")},
          {QStringLiteral("witness2.full_name"), QStringLiteral("Hamish Peter Sample")}}},
        {"an executor read so that the clause no longer names them: neither executor is offered",
         QStringLiteral("I, Alice Mary Example, of 1 Example Street, Ryde, make this will.\nI APPOINT my son PETER "
                        "JOHN EXAMPLE and my ~ solicitor GEOFFREY HUGH SAMPLE to be my executors.\n"),
         {}},
        {"the will-maker is never their own executor",
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of me ALICE MARY EXAMPLE of Ryde.\nI APPOINT ALICE MARY "
                        "EXAMPLE to be my executor.\n"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectProposed(DocumentKind::will, c.text, c.expected, willKeys());
    }
}
