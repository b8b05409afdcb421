/*
 * Exercises a wrapper layer over TinyXML, in which each wrapper refers to a library node and
 * traversal hands out further wrappers that are kept for reuse. The first half covers node kinds,
 * navigation, ownership and editing: linking takes over the caller's node, inserting copies it,
 * and removing, replacing or flushing ends the wrappers concerned. Attribute and printing checks
 * follow. The file tests then require that a failed load leaves the old tree and its wrappers
 * usable, and that a failed save leaves the old file intact. Most results are compared as printed
 * text, since that shows the library tree itself rather than the wrappers around it.
 */
#include "engine/foundation/formats/orv_ti_xml.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "engine/foundation/formats/tests/formats_test_util.h"

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using formats_test::ReadAll;
using formats_test::U;
using formats_test::WriteAll;

// Prints through the visitor, so any node can be printed, not only a document. A wrapper without a
// library node visits nothing and gives an empty string. Empty indent and line break put the tree
// on one line for short comparisons.
std::string Print(const OrvTiXmlNode& node, const char* indent = "    ",
                  const char* lineBreak = "\n") {
    OrvTiXmlPrinter printer;
    printer.SetIndent(indent);
    printer.SetLineBreak(lineBreak);
    node.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
}

// Counts the direct entries only. The writer tests use it to notice a temporary file left behind.
size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The note's attribute holds a raw line break. Line ends between tags are insignificant white
// space, so this is the place where a missed conversion would show in the parsed data.
const char kSample[] =
    "<?xml version=\"1.0\" ?>\n"
    "<root id=\"T08\">\n"
    "    <node ndx=\"5\">\n"
    "        <tag min=\"1\" max=\"3\" />\n"
    "    </node>\n"
    "    <note text=\"first\nsecond\" />\n"
    "</root>\n";

// --- construction and kinds ------------------------------------------------

TEST(OrvTiXml, Constructors_CreateTheNodeOfEachKind) {
    struct Case {
        OrvTiXmlNode::NodeType type;
        bool withValue;
        int expectedKind;  // -1: no node
    };
    // Without a value, only a document, a comment and a declaration get a library node; an element
    // or a text needs its value first. The unknown kind gets none in either form.
    const Case kCases[] = {
        {OrvTiXmlNode::TINYXML_DOCUMENT, false, 0},    {OrvTiXmlNode::TINYXML_COMMENT, false, 2},
        {OrvTiXmlNode::TINYXML_DECLARATION, false, 5}, {OrvTiXmlNode::TINYXML_ELEMENT, false, -1},
        {OrvTiXmlNode::TINYXML_TEXT, false, -1},       {OrvTiXmlNode::TINYXML_UNKNOWN, false, -1},
        {OrvTiXmlNode::TINYXML_DOCUMENT, true, 0},     {OrvTiXmlNode::TINYXML_ELEMENT, true, 1},
        {OrvTiXmlNode::TINYXML_COMMENT, true, 2},      {OrvTiXmlNode::TINYXML_TEXT, true, 4},
        {OrvTiXmlNode::TINYXML_DECLARATION, true, 5},  {OrvTiXmlNode::TINYXML_UNKNOWN, true, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.withValue);
        std::unique_ptr<OrvTiXmlNode> node(c.withValue ? new OrvTiXmlNode("v", c.type)
                                                       : new OrvTiXmlNode(c.type));
        // A wrapper without a library node is a legal state, and the rest of the checks do not
        // apply to it.
        if (c.expectedKind < 0) {
            EXPECT_EQ(node->GetTiXmlNode(), nullptr);
            EXPECT_EQ(node->Value(), nullptr);
            continue;
        }
        ASSERT_NE(node->GetTiXmlNode(), nullptr);
        EXPECT_EQ(OrvTiXmlNode::GetNodeType(node->GetTiXmlNode()), c.expectedKind);
        // For a declaration, kind 5, the given text becomes the version instead of the node's
        // value, as the next test shows with "1.1".
        if (c.withValue && c.expectedKind != 5) {
            EXPECT_STREQ(node->Value(), "v");
        }
    }
}

TEST(OrvTiXml, Declaration_KeepsItsTexts) {
    OrvTiXmlDeclaration declaration("1.0", "UTF-8", "yes");
    EXPECT_STREQ(declaration.Version(), "1.0");
    EXPECT_STREQ(declaration.Encoding(), "UTF-8");
    EXPECT_EQ(Print(declaration, "", ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>");
    // The generic constructor fills only the version; the encoding reads as an empty string, not
    // null.
    OrvTiXmlNode versionOnly("1.1", OrvTiXmlNode::TINYXML_DECLARATION);
    EXPECT_STREQ(versionOnly.ToDeclaration()->Version(), "1.1");
    EXPECT_STREQ(versionOnly.ToDeclaration()->Encoding(), "");
}

// A library node whose kind lies outside the known ones.
class StrangeNode : public TiXmlUnknown {
public:
    // The library keeps the kind in a protected member, so a derived class can overwrite it after
    // construction.
    explicit StrangeNode(int kind) { type = static_cast<NodeType>(kind); }
};

TEST(OrvTiXml, GetNodeType_MapsNullAndUnknownKinds) {
    // Null and an unrecognised kind are told apart: null reports unknown, while a kind outside the
    // known ones is treated as an element.
    EXPECT_EQ(OrvTiXmlNode::GetNodeType(nullptr), OrvTiXmlNode::TINYXML_UNKNOWN);
    StrangeNode strange(7);  // within the storage of the library's kind enumeration
    EXPECT_EQ(OrvTiXmlNode::GetNodeType(&strange), OrvTiXmlNode::TINYXML_ELEMENT);
    TiXmlText text("t");
    EXPECT_EQ(OrvTiXmlNode::GetNodeType(&text), OrvTiXmlNode::TINYXML_TEXT);
}

TEST(OrvTiXml, ConvertError_KeepsZeroAndOneAndFoldsTheRestToTwo) {
    // Zero is success and one is a missing attribute; every other code tried, negative ones
    // included, becomes two, the wrong-type result that the query methods report.
    const int kCases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}};
    for (const auto& c : kCases) EXPECT_EQ(ConvertError(c[0]), c[1]) << c[0];
}

TEST(OrvTiXml, TypedViews_FollowTheNodeKind) {
    OrvTiXmlElement element("e");
    // A wrapper built as the matching class is its own typed view. A view of another kind is null,
    // so callers must check before using it.
    EXPECT_EQ(element.ToElement(), &element);
    EXPECT_EQ(element.ToText(), nullptr);
    EXPECT_EQ(element.ToDocument(), nullptr);
    OrvTiXmlText text("t");
    EXPECT_EQ(text.ToText(), &text);
    EXPECT_EQ(text.ToElement(), nullptr);
    OrvTiXmlDocument document;
    EXPECT_EQ(document.ToDocument(), &document);
    EXPECT_EQ(document.ToDeclaration(), nullptr);
    OrvTiXmlNode empty(OrvTiXmlNode::TINYXML_UNKNOWN);
    EXPECT_EQ(empty.ToElement(), nullptr);
    EXPECT_EQ(empty.ToDocument(), nullptr);
}

TEST(OrvTiXml, ToElement_OfAPlainElementNodeActsOnTheSameNode) {
    OrvTiXmlNode plain("row", OrvTiXmlNode::TINYXML_ELEMENT);
    // The wrapper was built as the base class, so it cannot be its own element view. A separate
    // one is made on the first call and returned again on the second, and the caller does not
    // delete it.
    OrvTiXmlElement* view = plain.ToElement();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(plain.ToElement(), view);
    view->SetAttribute("ndx", 7);
    EXPECT_EQ(Print(plain, "", ""), "<row ndx=\"7\" />");
}

// --- traversal and ownership -----------------------------------------------

TEST(OrvTiXml, Traversal_FromTheSamePlaceGivesTheSameWrapper) {
    OrvTiXmlDocument document;
    document.Parse("<root><a/><b/><a/></root>", OrvTiXmlEncodingUnknown);
    ASSERT_FALSE(document.Error());
    OrvTiXmlElement* root = document.FirstChildElement("root");
    ASSERT_NE(root, nullptr);
    // Repeated lookups must give the same address, because callers hold on to these pointers and
    // compare them.
    EXPECT_EQ(document.FirstChildElement("root"), root);
    EXPECT_EQ(document.RootElement(), root);
    EXPECT_EQ(document.IterateChildren(nullptr), root);  // a document is its own owner

    OrvTiXmlNode* first = root->FirstChild();
    OrvTiXmlNode* iterated = root->IterateChildren(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(iterated, nullptr);
    EXPECT_NE(first, iterated);  // different maps, same node
    EXPECT_EQ(first->GetTiXmlNode(), iterated->GetTiXmlNode());

    OrvTiXmlElement* b = first->NextSiblingElement();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Value(), "b");
    // Wrappers reached by different routes may be different objects, so from here on identity is
    // checked on the library node underneath.
    EXPECT_EQ(b->PreviousSibling()->GetTiXmlNode(), first->GetTiXmlNode());
    EXPECT_EQ(root->LastChild("a")->GetTiXmlNode(), b->NextSibling()->GetTiXmlNode());
    // The named iteration continues after the given node: starting from the first "a" it passes
    // over "b" and stops at the last "a".
    EXPECT_EQ(root->IterateChildren("a", first)->GetTiXmlNode(),
              root->LastChild("a")->GetTiXmlNode());
    // Only later siblings are searched, so "b" does not find itself.
    EXPECT_EQ(b->NextSiblingElement("b"), nullptr);
    EXPECT_EQ(root->FirstChild("missing"), nullptr);

    OrvTiXmlNode* parent = b->Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetTiXmlNode(), root->GetTiXmlNode());
    ASSERT_NE(root->Parent(), nullptr);
    EXPECT_NE(root->Parent()->ToDocument(), nullptr);
    EXPECT_EQ(document.Parent(), nullptr);
}

TEST(OrvTiXml, IterateChildren_RefusesAPreviousNodeOfAnotherParent) {
    OrvTiXmlDocument document;
    document.Parse("<root><a><x/></a><b/></root>", OrvTiXmlEncodingUnknown);
    OrvTiXmlElement* root = document.RootElement();
    OrvTiXmlElement* a = root->FirstChildElement("a");
    OrvTiXmlNode* x = a->FirstChild();
    // The node x is a grandchild of root. Continuing from it would walk through the children of
    // "a", so both the plain and the named form return null.
    EXPECT_EQ(root->IterateChildren(x), nullptr);
    EXPECT_EQ(root->IterateChildren("b", x), nullptr);
}

TEST(OrvTiXml, Parent_OfAWrapperWithoutOwnerIsKeptByThatWrapper) {
    OrvTiXmlDocument document;
    document.Parse("<root><a/></root>", OrvTiXmlEncodingUnknown);
    TiXmlNode* a = document.RootElement()->FirstChild()->GetTiXmlNode();
    // The null second argument leaves this wrapper without an owner to keep the wrappers it
    // creates. The library node still belongs to the document, which is declared earlier and
    // therefore outlives the wrapper.
    auto loose = std::make_unique<OrvTiXmlNode>(a, nullptr);
    OrvTiXmlNode* parent = loose->Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->Value(), "root");
    EXPECT_EQ(loose->NextSibling(), nullptr);
    // Deleting the loose wrapper deletes the parent's wrapper too (the
    // sanitizer run checks that nothing leaks).
}

TEST(OrvTiXml, LinkEndChild_TakesOverAFreeStandingNode) {
    OrvTiXmlDocument document;
    auto* root = new OrvTiXmlElement("root");
    // On success the parent takes over both the wrapper and its node, so the test does not delete
    // them. The same pointer comes back and later lookups find it, with no copy made.
    ASSERT_EQ(document.LinkEndChild(root), root);
    EXPECT_EQ(document.RootElement(), root);
    auto* child = new OrvTiXmlElement("child");
    ASSERT_EQ(root->LinkEndChild(child), child);
    EXPECT_EQ(root->FirstChild("child"), child);
    EXPECT_EQ(Print(document, "", ""), "<root><child /></root>");
}

TEST(OrvTiXml, LinkEndChild_RefusesNodesItCannotTakeOver) {
    OrvTiXmlDocument document;
    document.Parse("<root><a/></root>", OrvTiXmlEncodingUnknown);
    OrvTiXmlElement* root = document.RootElement();
    OrvTiXmlNode* a = root->FirstChild();

    // A refused node stays with its caller, hence the unique_ptr here and for the tree below.
    auto otherDocument = std::make_unique<OrvTiXmlDocument>();
    EXPECT_EQ(root->LinkEndChild(otherDocument.get()), nullptr);  // a document is never a child
    EXPECT_EQ(root->LinkEndChild(a), nullptr);                    // already in a tree
    EXPECT_EQ(root->LinkEndChild(nullptr), nullptr);

    auto tree = std::make_unique<OrvTiXmlElement>("tree");
    // Inserting copies the node, so a temporary is enough. Linking it would hand over an object
    // that dies at the end of the statement.
    tree->InsertEndChild(OrvTiXmlElement("leaf"));
    OrvTiXmlNode* leaf = tree->FirstChild();
    EXPECT_EQ(leaf->LinkEndChild(tree.get()), nullptr);  // would make a cycle
    EXPECT_EQ(tree->LinkEndChild(tree.get()), nullptr);
    EXPECT_EQ(Print(document, "", ""), "<root><a /></root>");
    EXPECT_EQ(Print(*tree, "", ""), "<tree><leaf /></tree>");
}

TEST(OrvTiXml, InsertCalls_AddCopiesInOrder) {
    OrvTiXmlElement root("root");
    OrvTiXmlElement model("m");
    // The returned wrapper stands for the copy inside root, not for the model. Changes to one
    // therefore do not reach the other.
    OrvTiXmlNode* end = root.InsertEndChild(model);
    ASSERT_NE(end, nullptr);
    EXPECT_NE(end->GetTiXmlNode(), model.GetTiXmlNode());
    end->ToElement()->SetAttribute("n", 2);
    // The model is changed between the calls, and each copy keeps the number it had when inserted:
    // 1 goes before the middle node, 3 after it.
    model.SetAttribute("n", 1);
    ASSERT_NE(root.InsertBeforeChild(end, model), nullptr);
    model.SetAttribute("n", 3);
    ASSERT_NE(root.InsertAfterChild(end, model), nullptr);
    EXPECT_EQ(Print(root, "", ""), "<root><m n=\"1\" /><m n=\"2\" /><m n=\"3\" /></root>");

    OrvTiXmlElement stranger("s");
    // The position must be given by an actual child of this element. A stranger or null is
    // refused, and so is a document as the thing inserted.
    EXPECT_EQ(root.InsertBeforeChild(&stranger, model), nullptr);
    EXPECT_EQ(root.InsertAfterChild(nullptr, model), nullptr);
    OrvTiXmlDocument document;
    EXPECT_EQ(root.InsertEndChild(document), nullptr);
}

TEST(OrvTiXml, ReplaceChild_PutsACopyInPlaceAndDropsTheOldWrapper) {
    OrvTiXmlElement root("root");
    root.InsertEndChild(OrvTiXmlElement("a"));
    root.InsertEndChild(OrvTiXmlElement("b"));
    OrvTiXmlNode* a = root.FirstChild("a");
    // After this call the pointer a is dead, since its wrapper goes together with the replaced
    // node. Only the returned copy may be used.
    OrvTiXmlNode* copy = root.ReplaceChild(a, OrvTiXmlElement("c"));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Value(), "c");
    EXPECT_EQ(Print(root, "", ""), "<root><c /><b /></root>");

    OrvTiXmlElement stranger("s");
    // Each refusal has its own cause: a node that is not a child, no node at all, and a document
    // as the replacement. The print afterwards shows that none of them changed the tree.
    EXPECT_EQ(root.ReplaceChild(&stranger, OrvTiXmlElement("d")), nullptr);
    EXPECT_EQ(root.ReplaceChild(nullptr, OrvTiXmlElement("d")), nullptr);
    EXPECT_EQ(root.ReplaceChild(copy, OrvTiXmlDocument()), nullptr);
    EXPECT_EQ(Print(root, "", ""), "<root><c /><b /></root>");
}

TEST(OrvTiXml, RemoveChild_DeletesChildAndWrapperOrRefusesStrangers) {
    OrvTiXmlDocument document;
    document.Parse("<root><a/><b/><c/></root>", OrvTiXmlEncodingUnknown);
    OrvTiXmlElement* root = document.RootElement();
    // The child's wrapper is deleted along with its node, so the pointer passed in must not be
    // used again.
    EXPECT_TRUE(root->RemoveChild(root->FirstChild()));
    EXPECT_EQ(Print(document, "", ""), "<root><b /><c /></root>");

    // Reached through IterateChildren, the wrapper lives in another map; it
    // goes with its node all the same.
    OrvTiXmlNode* iterated = root->IterateChildren(nullptr);
    EXPECT_TRUE(root->RemoveChild(iterated));
    EXPECT_EQ(Print(document, "", ""), "<root><c /></root>");

    OrvTiXmlElement stranger("s");
    EXPECT_FALSE(root->RemoveChild(&stranger));
    // An element is not its own child, so it cannot be used to remove itself.
    EXPECT_FALSE(root->RemoveChild(root));
    EXPECT_FALSE(root->RemoveChild(nullptr));
    EXPECT_EQ(Print(document, "", ""), "<root><c /></root>");
}

TEST(OrvTiXml, ClearAndFlush_EndTheWrappersAndClearAlsoTheChildren) {
    OrvTiXmlDocument document;
    document.Parse("<root><a/></root>", OrvTiXmlEncodingUnknown);
    // Creates wrappers for the root and its child, so that the flush has something to end.
    document.RootElement()->FirstChild();
    document.Flush();
    EXPECT_EQ(Print(document, "", ""), "<root><a /></root>");
    // The root has to be fetched again, because the flush ended the earlier wrapper although the
    // node beneath it lived on.
    OrvTiXmlElement* root = document.RootElement();
    root->FirstChild();
    // Despite its name this ends only the wrappers of the children. The print still shows "a", and
    // it takes Clear to remove the nodes themselves.
    root->DeleteChildNodes();
    EXPECT_EQ(Print(document, "", ""), "<root><a /></root>");
    root->Clear();
    EXPECT_EQ(Print(document, "", ""), "<root />");
}

TEST(OrvTiXml, Clone_IsAFreeStandingDeepCopy) {
    OrvTiXmlDocument document;
    document.Parse("<root k=\"v\"><a/></root>", OrvTiXmlEncodingUnknown);
    // The caller owns the clone. It has no parent and shares nothing with the document, so
    // changing its attribute leaves the original at "v".
    std::unique_ptr<OrvTiXmlNode> copy(document.RootElement()->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->ToElement(), nullptr);
    copy->ToElement()->SetAttribute("k", "w");
    EXPECT_EQ(Print(*copy, "", ""), "<root k=\"w\"><a /></root>");
    EXPECT_EQ(Print(document, "", ""), "<root k=\"v\"><a /></root>");
    std::unique_ptr<OrvTiXmlNode> documentCopy(document.Clone());
    EXPECT_NE(documentCopy->ToDocument(), nullptr);
    OrvTiXmlNode empty(OrvTiXmlNode::TINYXML_UNKNOWN);
    EXPECT_EQ(empty.Clone(), nullptr);
}

TEST(OrvTiXml, WrapperWithoutNode_GivesEmptyResults) {
    // A text wrapper built without a value has no library node, which makes it a handy empty one.
    OrvTiXmlNode empty(OrvTiXmlNode::TINYXML_TEXT);
    OrvTiXmlElement element("e");
    EXPECT_EQ(empty.Parse("<a/>", OrvTiXmlEncodingUnknown), nullptr);
    EXPECT_EQ(empty.FirstChild(), nullptr);
    EXPECT_EQ(empty.FirstChildElement(), nullptr);
    EXPECT_EQ(empty.NextSibling(), nullptr);
    EXPECT_EQ(empty.Parent(), nullptr);
    EXPECT_EQ(empty.InsertEndChild(element), nullptr);
    // The empty wrapper is refused as an argument too, because there is nothing to copy.
    EXPECT_EQ(element.InsertEndChild(empty), nullptr);
    EXPECT_FALSE(empty.RemoveChild(&element));
    EXPECT_EQ(empty.Value(), nullptr);
    EXPECT_TRUE(empty.ValueStr().empty());
    // These calls have no result to check; the point is that they do nothing and do not crash.
    empty.SetValue("x");
    empty.Clear();
    EXPECT_EQ(Print(empty), "");
}

// --- values and attributes ---------------------------------------------------

TEST(OrvTiXml, Values_ReadAndReplace) {
    OrvTiXmlElement element("old");
    element.SetValue(UNI::String("new"));
    EXPECT_STREQ(element.Value(), "new");
    EXPECT_EQ(element.ValueStr(), UNI::String("new"));
    // The cast picks the plain character overload, which a bare null would leave ambiguous. Null
    // is stored as an empty value.
    element.SetValue(static_cast<const char*>(nullptr));
    EXPECT_STREQ(element.Value(), "");
    element.SetValue("e");
    element.InsertEndChild(OrvTiXmlText("hello"));
    EXPECT_STREQ(element.GetText(), "hello");
    OrvTiXmlElement nested("n");
    nested.InsertEndChild(OrvTiXmlElement("x"));
    // Text is returned only when the first child is a text node. Here it is an element, so the
    // result is null rather than an empty string.
    EXPECT_EQ(nested.GetText(), nullptr);
}

TEST(OrvTiXml, QueryNumbers_ReportFoundMissingAndWrongType) {
    OrvTiXmlElement element("e");
    element.SetAttribute("int", 42);
    // The leading blank is deliberate: number parsing skips it and reads -7.
    element.SetAttribute("neg", " -7");
    element.SetAttribute("text", "abc");
    element.SetAttribute("huge", "99999999999");
    element.SetAttribute("real", "2.5");
    element.SetAttribute("tail", "12px");
    element.SetAttribute("big", "1e300");
    struct Case {
        const char* name;
        int intResult;
        int intValue;
        int doubleResult;
        double doubleValue;
        int floatResult;
    };
    // Results are 0 for found, 1 for missing and 2 for not usable as that type. Parsing takes the
    // leading number and ignores the rest, so "12px" gives 12, "2.5" gives the integer 2 and
    // "1e300" the integer 1. Out of range counts as 2: 99999999999 is too large for an int but
    // fine as a double, and 1e300 is too large only for a float.
    const Case kCases[] = {
        {"int", 0, 42, 0, 42.0, 0},           {"neg", 0, -7, 0, -7.0, 0},
        {"text", 2, -1, 2, -1.0, 2},          {"missing", 1, -1, 1, -1.0, 1},
        {"huge", 2, -1, 0, 99999999999.0, 0}, {"real", 0, 2, 0, 2.5, 0},
        {"tail", 0, 12, 0, 12.0, 0},          {"big", 0, 1, 0, 1e300, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The value -1 marks an untouched output, since a failed query must leave the caller's
        // variable as it was.
        int i = -1;
        double d = -1.0;
        float f = -1.0f;
        EXPECT_EQ(element.QueryIntAttribute(c.name, &i), c.intResult);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(element.QueryDoubleAttribute(c.name, &d), c.doubleResult);
        EXPECT_DOUBLE_EQ(d, c.doubleValue);
        EXPECT_EQ(element.QueryFloatAttribute(c.name, &f), c.floatResult);
        EXPECT_FLOAT_EQ(f, c.floatResult == 0 ? static_cast<float>(c.doubleValue) : -1.0f);
    }

    int i = 5;
    EXPECT_STREQ(element.Attribute("int", &i), "42");
    EXPECT_EQ(i, 42);
    // Here the returned text tells whether the attribute exists, and the number is only a
    // by-product. For "abc" the text comes back while i keeps its 5, so a caller cannot take a
    // non-null result as proof of a number.
    i = 5;
    EXPECT_STREQ(element.Attribute("text", &i), "abc");
    EXPECT_EQ(i, 5);
    EXPECT_EQ(element.Attribute("missing", &i), nullptr);
    double d = 0;
    EXPECT_STREQ(element.Attribute("real", &d), "2.5");
    EXPECT_DOUBLE_EQ(d, 2.5);
}

TEST(OrvTiXml, QueryStringAttribute_DiffersInWhatAMissingAttributeLeaves) {
    OrvTiXmlElement element("e");
    element.SetAttribute(UNI::String("name"), UNI::String("value"));
    UNI::String uni("old");
    std::string standard("old");
    EXPECT_EQ(element.QueryStringAttribute("name", &uni), 0);
    EXPECT_EQ(uni, UNI::String("value"));
    EXPECT_EQ(element.QueryStringAttribute("name", &standard), 0);
    EXPECT_EQ(standard, "value");

    // Both strings are reset so that the missing attribute shows the difference: the engine string
    // is emptied, while the standard string keeps "old".
    uni = "old";
    standard = "old";
    EXPECT_EQ(element.QueryStringAttribute("missing", &uni), 1);
    EXPECT_TRUE(uni.empty());
    EXPECT_EQ(element.QueryStringAttribute("missing", &standard), 1);
    EXPECT_EQ(standard, "old");
}

TEST(OrvTiXml, SetAttributes_WriteTextsNumbersAndRemove) {
    OrvTiXmlElement element("e");
    // Doubles are written with six significant digits, so 12.3456789 is stored as 12.3457 and the
    // remaining digits are lost.
    element.SetDoubleAttribute("d", 12.3456789);
    EXPECT_STREQ(element.Attribute("d"), "12.3457");
    element.SetAttribute("i", -12);
    EXPECT_STREQ(element.Attribute("i"), "-12");
    // Setting an existing name replaces its value, whatever type was written before, and does not
    // add a second attribute.
    element.SetAttribute("i", "replaced");
    EXPECT_STREQ(element.Attribute(UNI::String("i")), "replaced");
    element.SetAttribute("n", static_cast<const char*>(nullptr));
    EXPECT_STREQ(element.Attribute("n"), "");
    element.RemoveAttribute("i");
    EXPECT_EQ(element.Attribute("i"), nullptr);
    EXPECT_EQ(Print(element, "", ""), "<e d=\"12.3457\" n=\"\" />");
}

TEST(OrvTiXml, Printer_IndentsByDefaultAndCompactsOnRequest) {
    OrvTiXmlDocument document;
    document.Parse("<a><b/></a>", OrvTiXmlEncodingUnknown);
    EXPECT_EQ(Print(document), "<a>\n    <b />\n</a>\n");
    // Null for the indent or the line break counts as none, the same as an empty string.
    EXPECT_EQ(Print(document, nullptr, nullptr), "<a><b /></a>");
    OrvTiXmlText text("x<y");
    // The CDATA mark keeps the "<" as it is; ordinary text would be printed with it escaped.
    text.SetCDATA(true);
    EXPECT_EQ(Print(text, "", ""), "<![CDATA[x<y]]>");
}

// --- files -------------------------------------------------------------------

TEST(OrvTiXmlFile, LoadFile_NormalisesLineEnds) {
    testsupport::TempDir dir;
    std::string crlf;
    // Puts a carriage return before every line feed, including the one inside the attribute value.
    for (char c : std::string(kSample)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    WriteAll(dir / "lf.xml", kSample);
    WriteAll(dir / "crlf.xml", crlf);
    std::string lone = kSample;
    lone.replace(lone.find("first\n"), 6, "first\r");  // a lone carriage return
    WriteAll(dir / "cr.xml", lone);

    OrvTiXmlDocument lf;
    OrvTiXmlDocument crlfDocument;
    OrvTiXmlDocument cr;
    ASSERT_TRUE(lf.LoadFile(U(dir / "lf.xml"), OrvTiXmlEncodingUnknown));
    ASSERT_TRUE(crlfDocument.LoadFile(U(dir / "crlf.xml"), OrvTiXmlEncodingUtf8));
    ASSERT_TRUE(cr.LoadFile((dir / "cr.xml").string().c_str(), OrvTiXmlEncodingUnknown));
    EXPECT_EQ(Print(crlfDocument), Print(lf));
    EXPECT_EQ(Print(cr), Print(lf));
    EXPECT_STREQ(cr.RootElement()->FirstChildElement("note")->Attribute("text"), "first\nsecond");
    // Loading also stores the path as the document's value, which is where the calls without a
    // path argument find it.
    EXPECT_STREQ(lf.Value(), (dir / "lf.xml").string().c_str());
}

// Documents that end inside a multi-byte character: the XML library reads
// the character's continuation bytes without looking for the end, so these
// read past the text unless it is padded (the sanitizer build catches it).
// Read from memory and from a file, in every encoding; each is refused.
TEST(OrvTiXmlFile, CharacterCutShortAtTheEnd_IsReadWithinTheText) {
    // The texts end after one byte of a two-byte character, two bytes of a three-byte one and two
    // bytes of a four-byte one.
    const std::string cases[] = {
        "<\xFF\xC3\xFF><?>\xE0<?><<><?>\xC3",
        "<a>\xE2\x82",
        "<\xF0\x9F",
    };
    testsupport::TempDir dir;
    for (const std::string& text : cases) {
        // The encoding decides how the library steps over characters, so each text is tried under
        // all three.
        for (const OrvTiXmlEncoding encoding :
             {OrvTiXmlEncodingUnknown, OrvTiXmlEncodingUtf8, OrvTiXmlEncodingLegacy}) {
            SCOPED_TRACE(testing::Message() << text << " / " << encoding);
            OrvTiXmlDocument fromMemory;
            fromMemory.Parse(text.c_str(), encoding);
            EXPECT_TRUE(fromMemory.Error());
            WriteAll(dir / "cut.xml", text);
            OrvTiXmlDocument fromFile;
            EXPECT_FALSE(fromFile.LoadFile(U(dir / "cut.xml"), encoding));
        }
    }
}

TEST(OrvTiXmlFile, LoadFile_FailuresLeaveTheDocumentAndItsWrappers) {
    testsupport::TempDir dir;
    WriteAll(dir / "good.xml", kSample);
    WriteAll(dir / "empty.xml", "");
    OrvTiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(U(dir / "good.xml"), OrvTiXmlEncodingUnknown));
    OrvTiXmlElement* root = document.RootElement();

    // An empty file, a missing file and a folder fail at different stages of reading, before there
    // is any text to parse.
    const fs::path kFailing[] = {dir / "empty.xml", dir / "missing.xml", dir.path()};
    for (const fs::path& path : kFailing) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(document.LoadFile(U(path), OrvTiXmlEncodingUnknown));
        EXPECT_EQ(document.RootElement(), root);  // still valid, still the same
        EXPECT_STREQ(root->Attribute("id"), "T08");
    }
}

TEST(OrvTiXmlFile, LoadFile_ReplacesTheTreeAndReportsParseErrors) {
    testsupport::TempDir dir;
    WriteAll(dir / "one.xml", "<first a=\"1\"/>");
    // The length of 20 keeps the NUL and what follows it in the file: 9 characters, the NUL, then
    // 10 more. The text is taken to end at the NUL, so the second element is never parsed and
    // causes no error.
    WriteAll(dir / "two.xml", std::string("<second/>\0<ignored/>", 20));
    WriteAll(dir / "bad.xml", "<open><unclosed></open>");
    // The constructor only stores the path; nothing is read until the load without a path
    // argument.
    OrvTiXmlDocument document(U(dir / "one.xml"));
    ASSERT_TRUE(document.LoadFile(OrvTiXmlEncodingUnknown));
    document.RootElement()->FirstChild();
    ASSERT_TRUE(document.LoadFile(U(dir / "two.xml"), OrvTiXmlEncodingUnknown));
    // The root is looked up again because a successful load replaces the tree, and wrappers from
    // the first file do not outlast it.
    EXPECT_STREQ(document.RootElement()->Value(), "second");
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(document.ErrorId(), 0);

    EXPECT_FALSE(document.LoadFile(U(dir / "bad.xml"), OrvTiXmlEncodingUnknown));
    EXPECT_TRUE(document.Error());
    EXPECT_NE(document.ErrorId(), 0);
}

TEST(OrvTiXmlFile, LoadFile_MalformedFileKeepsTheLoadedTreeAndItsWrappers) {
    testsupport::TempDir dir;
    WriteAll(dir / "good.xml", kSample);
    // Each parses part-way before its error, so a parse into the document
    // itself would leave a partial tree.
    const char* const kMalformed[] = {
        "<open><unclosed></open>",
        "<root id=\"other\"><a/><b></root>",
        "<root id=\"other\"><a></b></root>",
        "<root id=\"other\" broken=>",
    };
    OrvTiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(U(dir / "good.xml"), OrvTiXmlEncodingUnknown));
    OrvTiXmlElement* root = document.RootElement();
    OrvTiXmlNode* note = root->FirstChild("note");
    ASSERT_NE(note, nullptr);
    // The printed text serves as a snapshot, compared after each failure to catch even a partial
    // change.
    const std::string before = Print(document);
    for (const char* text : kMalformed) {
        SCOPED_TRACE(text);
        WriteAll(dir / "bad.xml", text);
        EXPECT_FALSE(document.LoadFile(U(dir / "bad.xml"), OrvTiXmlEncodingUnknown));
        // The failed load still records its error in the document, so an error state can go
        // together with a complete, older tree.
        EXPECT_TRUE(document.Error());
        EXPECT_NE(document.ErrorId(), 0);
        EXPECT_EQ(Print(document), before);
        EXPECT_EQ(document.RootElement(), root);  // the wrappers live on
        EXPECT_EQ(root->FirstChild("note"), note);
        EXPECT_STREQ(root->Attribute("id"), "T08");
    }
    // A good load clears the recorded error. It also replaces the tree, so root and note are not
    // used after this point.
    ASSERT_TRUE(document.LoadFile(U(dir / "good.xml"), OrvTiXmlEncodingUnknown));
    EXPECT_FALSE(document.Error());
    EXPECT_EQ(Print(document), before);
}

TEST(OrvTiXmlFile, SaveFile_WritesWithTheLibrary) {
    testsupport::TempDir dir;
    OrvTiXmlDocument document(U(dir / "named.xml"));
    document.Parse("<a><b/></a>", OrvTiXmlEncodingUnknown);
    // Without an argument the file goes to the path given at construction. Saving under another
    // path does not rename the document, as the value check below shows.
    ASSERT_TRUE(document.SaveFile());
    ASSERT_TRUE(document.SaveFile(U(dir / "other.xml")));
    EXPECT_STREQ(document.Value(), (dir / "named.xml").string().c_str());
    EXPECT_EQ(ReadAll(dir / "named.xml"), ReadAll(dir / "other.xml"));
    // Missing folders are not created; the save simply fails.
    EXPECT_FALSE(document.SaveFile(U(dir / "no" / "such" / "folder.xml")));
}

TEST(OrvTiXmlFile, PrintToOrvFile_WritesTheIndentedText) {
    testsupport::TempDir dir;
    OrvTiXmlDocument document;
    document.Parse("<?xml version=\"1.0\" ?><root id=\"x\"><node ndx=\"1\"/></root>",
                   OrvTiXmlEncodingUnknown);
    ASSERT_TRUE(document.PrintToOrvFile(U(dir / "out.xml")));
    EXPECT_EQ(ReadAll(dir / "out.xml"),
              "<?xml version=\"1.0\" ?>\n<root id=\"x\">\n    <node ndx=\"1\" />\n</root>\n");
    // A single entry means that the output file is the only thing written to the folder.
    EXPECT_EQ(EntryCount(dir.path()), 1u);

    // Old content longer than the new would leave a tail behind if the file were overwritten in
    // place without being cut.
    WriteAll(dir / "old.xml", "previous content that is longer than the new one, by far");
    // The mode is set to something specific so that a replaced file which fell back to the default
    // permissions would be noticed.
    fs::permissions(dir / "old.xml", fs::perms(0640));
    ASSERT_TRUE(document.PrintToOrvFile(U(dir / "old.xml")));
    EXPECT_EQ(ReadAll(dir / "old.xml"), ReadAll(dir / "out.xml"));
    EXPECT_EQ(fs::status(dir / "old.xml").permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(EntryCount(dir.path()), 2u);  // no temporary file left
}

// The document's writers, which all give the same guarantees.
struct Writer {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*write)(const OrvTiXmlDocument& document, const fs::path& path);
};
const Writer kWriters[] = {
    {"SaveFile", [](const OrvTiXmlDocument& d, const fs::path& p) { return d.SaveFile(U(p)); }},
    {"PrintToOrvFile",
     [](const OrvTiXmlDocument& d, const fs::path& p) { return d.PrintToOrvFile(U(p)); }},
};

TEST(OrvTiXmlFile, Writers_RefuseWithoutTouchingAnything) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testsupport::TempDir dir;
        OrvTiXmlDocument document;
        document.Parse("<root/>", OrvTiXmlEncodingUnknown);

        EXPECT_FALSE(writer.write(document, fs::path()));
        EXPECT_EQ(EntryCount(dir.path()), 0u);

        WriteAll(dir / "locked.xml", "keep me");
        // Replacing a file by rename needs write permission only on its folder, so a read-only
        // target is not protected by itself. The writers have to refuse it all the same.
        fs::permissions(dir / "locked.xml", fs::perms(0444));
        EXPECT_FALSE(writer.write(document, dir / "locked.xml"));
        EXPECT_EQ(ReadAll(dir / "locked.xml"), "keep me");

        fs::create_directory(dir / "folder");
        EXPECT_FALSE(writer.write(document, dir / "folder"));
        EXPECT_FALSE(writer.write(document, dir / "missing" / "x.xml"));
        // The two entries are the locked file and the folder made above; none of the refused
        // writes added a third.
        EXPECT_EQ(EntryCount(dir.path()), 2u);
    }
    // With no path given and none stored, there is nowhere to save to.
    OrvTiXmlDocument unnamed;
    unnamed.Parse("<root/>", OrvTiXmlEncodingUnknown);
    EXPECT_FALSE(unnamed.SaveFile());
}

// A file-size limit makes every write past it fail as a full disk does.
class FileSizeLimit {
public:
    // The signal must be ignored before the limit is set. By default, exceeding the limit ends the
    // process; once ignored, the write call returns an error that the writer can handle.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores in reverse order, so the signal stays ignored until the limit is gone. Both
    // settings apply to the whole process, which makes leaving the scope promptly important.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(OrvTiXmlFile, Writers_FullDiskKeepsTheOldFile) {
    OrvTiXmlDocument document;
    OrvTiXmlElement root("root");
    // Each node prints as at least 16 characters, so 200 of them make more than 3200 bytes, well
    // past the limit of 512 used below.
    for (int i = 0; i < 200; ++i) {
        OrvTiXmlElement node("node");
        node.SetAttribute("ndx", i);
        root.InsertEndChild(node);
    }
    document.InsertEndChild(root);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        testsupport::TempDir dir;
        WriteAll(dir / "cov.xml", "<old/>");
        // Starts as true so that the check after the block passes only if the writer really
        // reported failure.
        bool written = true;
        {
            // The block confines the limit to the write itself. The checks that follow, and the
            // second write, must run without it.
            FileSizeLimit limit(512);
            written = writer.write(document, dir / "cov.xml");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(dir / "cov.xml"), "<old/>");
        EXPECT_EQ(EntryCount(dir.path()), 1u);
        // The same document and path succeed once the limit is lifted, which shows that the limit
        // caused the failure and that the failed attempt left nothing in the way.
        EXPECT_TRUE(writer.write(document, dir / "cov.xml"));
        EXPECT_GT(fs::file_size(dir / "cov.xml"), 512u);
    }
}

}  // namespace
