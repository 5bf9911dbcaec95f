/*
 * Keeps the catalogue as constant tables: one top-level list and one subcategory list per
 * top-level identifier, and fills two list controls from them. Lookups go from a position in the
 * top-level list to its identifier (TopLevelId), then from that identifier to its subcategory list
 * (SubCategoriesOf). A position or identifier outside the tables gives 0 or an empty list instead
 * of failing. LoadCategories stores each top-level identifier as item data, and CategoryChanged
 * relies on that when it refills, or clears and disables, the subcategory control through
 * LoadSubCategories. Position 0 of every list is a header whose identifier is 0.
 */
#include "catalog/Categories.h"

#include <limits>

namespace velora::catalog {

namespace {

// Pairs a top-level identifier with its subcategory list; SubCategoriesOf searches these pairs in
// order.
struct SubCategoryList {
  std::int32_t topLevelId;
  // A view over one of the constant arrays in this file, which have static storage duration, so
  // the view stays valid for the whole program.
  std::span<const CategoryEntry> entries;
};

// Every list starts with its header entry (no identifier); "Gift Certificates"
// holds only "No Subcategories". Entry order is the stored-data contract.
constexpr CategoryEntry kAntiques[] = {
    {"Antique Subcategories", 0},
    {"Antiquities [Classical, Amer.]", 37903},
    {"Architectural & Garden", 4707},
    {"Asian Antiques", 20082},
    {"Books, Manuscripts", 2195},
    {"Decorative Arts", 20086},
    {"Ethnographic", 2207},
    {"Furniture", 20091},
    {"Maps, Atlases, Globes", 37958},
    {"Maritime", 37965},
    {"Musical Instruments", 37974},
    {"Primitives", 1217},
    {"Rugs, Carpets", 37978},
    {"Science & Medicine", 20094},
    {"Silver", 20096},
    {"Textiles, Linens", 2218},
    {"Other Antiques", 12},
};

// 13 entries: at top-level position 2, SubCategoryCount gives 13, sub positions 0 to 12 are valid,
// and position 13 yields identifier 0.
constexpr CategoryEntry kArt[] = {
    {"Art Subcategories", 0},
    {"Digital Art", 20118},
    {"Drawings", 20119},
    {"Folk Art", 357},
    {"Mixed Media", 20122},
    {"Paintings", 20125},
    {"Photographic Images", 66465},
    {"Posters", 28009},
    {"Prints", 20140},
    {"Sculpture, Carvings", 553},
    {"Self-Representing Artists", 20158},
    {"Other Art", 4174},
    {"Wholesale Lots", 52524},
};

// 16 entries: SubCategoryId(3, 15) is 48757, the last one, and SubCategoryId(3, 16) is 0.
constexpr CategoryEntry kBaby[] = {
    {"Baby Subcategories", 0},
    {"Baby Gear", 100223},
    {"Baby Safety & Health", 20433},
    {"Bathing & Grooming", 20394},
    {"Car Safety Seats", 66692},
    {"Diapering", 45455},
    {"Feeding", 20400},
    {"Keepsakes & Baby Announcements", 117388},
    {"Nursery Bedding", 20416},
    {"Nursery Décor", 66697},
    {"Nursery Furniture", 20422},
    {"Potty Training", 37631},
    {"Strollers", 66698},
    {"Toys", 19068},
    {"Other Baby Items", 1261},
    {"Baby Wholesale Lots", 48757},
};

// "Accessories" also appears under Music and Video Games, with identifiers 52473 and 49220 instead
// of 45110, so a text cannot pick an entry.
constexpr CategoryEntry kBooks[] = {
    {"Book Subcategories", 0},
    {"Accessories", 45110},
    {"Antiquarian & Collectible", 29223},
    {"Audiobooks", 29792},
    {"Catalogs", 118254},
    {"Children's Books", 279},
    {"Fiction Books", 377},
    {"Magazine Back Issues", 280},
    {"Magazine Subscriptions", 29253},
    {"Nonfiction Books", 378},
    {"Textbooks, Education", 2228},
    {"Wholesale, Bulk Lots", 29399},
    {"Other", 268},
};

// Ten entries, the header plus nine, at top-level position 5.
constexpr CategoryEntry kBusinessIndustrial[] = {
    {"Business & Industrial Subcategories", 0},
    {"Agriculture & Forestry", 11748},
    {"Construction", 11765},
    {"Food Service & Retail", 11874},
    {"Healthcare, Lab & Life Science", 11815},
    {"Industrial Electrical & Test", 92074},
    {"Industrial Supply, MRO", 1266},
    {"Manufacturing & Metalworking", 11804},
    {"Office, Printing & Shipping", 25298},
    {"Other Industries", 26255},
};

// "Film" here is 4201, while the DVD and movie list has its own "Film" as 63821.
constexpr CategoryEntry kCamerasPhoto[] = {
    {"Camera & Photo Subcategories", 0},
    {"Bags, Cases & Straps", 107894},
    {"Binoculars & Telescopes", 28179},
    {"Camcorder Accessories", 11723},
    {"Camcorders", 23781},
    {"Digital Camera Accessories", 3327},
    {"Digital Cameras", 29997},
    {"Film", 4201},
    {"Film Camera Accessories", 43478},
    {"Film Cameras", 15230},
    {"Film Processing & Darkroom", 15224},
    {"Flashes & Accessories", 64353},
    {"Lenses & Filters", 78997},
    {"Lighting & Studio Equipment", 30078},
    {"Manuals, Guides & Books", 4684},
    {"Photo Albums & Archive Items", 29951},
    {"Printers, Scanners & Supplies", 30021},
    {"Professional Video Equipment", 21162},
    {"Projection Equipment", 15250},
    {"Stock Photography & Footage", 21198},
    {"Tripods, Monopods", 30090},
    {"Vintage", 3326},
    {"Wholesale Lots", 45086},
};

// Six entries: SubCategoryId(7, 5) is 45065, and every sub position from 6 up gives 0.
constexpr CategoryEntry kCellPhones[] = {
    {"Cell Phone Subcategories", 0},
    {"Accessories, Parts", 20336},
    {"Phones Only", 64355},
    {"Phones with New Plan Purchase", 41351},
    {"Prepaid Phones & Cards", 44925},
    {"Wholesale & Large Lots", 45065},
};

// A header text need not match its top-level name: this one sits under "Clothing, Shoes &
// Accessories".
constexpr CategoryEntry kClothingShoesAccessories[] = {
    {"Clothing Subcategories", 0},
    {"Infants & Toddlers", 3082},
    {"Boys", 11452},
    {"Girls", 11462},
    {"Men's Accessories", 4250},
    {"Men's Clothing", 1059},
    {"Men's Shoes", 63850},
    {"Uniforms", 28015},
    {"Wedding Apparel", 3259},
    {"Women's Accessories, Handbags", 4251},
    {"Women's Clothing", 15724},
    {"Women's Shoes", 63889},
    {"Vintage", 110},
    {"Wholesale, Large & Small Lots", 41964},
};

// Ten entries at top-level position 9.
constexpr CategoryEntry kCoins[] = {
    {"Coin Subcategories", 0},
    {"Coins: US", 253},
    {"Bullion", 39482},
    {"Coins: Ancient", 4733},
    {"Coins: World", 256},
    {"Exonumia", 3452},
    {"Paper Money: US", 3412},
    {"Paper Money: World", 3411},
    {"Publications & Supplies", 83274},
    {"Scripophily", 3444},
};

// Filed under top-level identifier 1, so SubCategoriesOf(1) returns this list.
constexpr CategoryEntry kCollectibles[] = {
    {"Collectibles Subcategories", 0},
    {"Advertising", 34},
    {"Animals", 1335},
    {"Animation Art, Characters", 13658},
    {"Arcade, Jukeboxes & Pinball", 66502},
    {"Autographs", 14429},
    {"Banks, Registers & Vending", 66503},
    {"Barware", 3265},
    {"Bottles & Insulators", 29797},
    {"Breweriana, Beer", 562},
    {"Casino", 898},
    {"Clocks", 397},
    {"Comics", 63},
    {"Cultures, Ethnicities", 3913},
    {"Decorative Collectibles", 13777},
    {"Disneyana", 137},
    {"Fantasy, Mythical & Magic", 10860},
    {"Furniture, Appliances & Fans", 39629},
    {"Historical Memorabilia", 13877},
    {"Holiday, Seasonal", 907},
    {"Housewares & Kitchenware", 13905},
    {"Knives, Swords & Blades", 1401},
    {"Lamps, Lighting", 1404},
    {"Linens, Fabric & Textiles", 940},
    {"Metalware", 1430},
    {"Militaria", 13956},
    {"Pens & Writing Instruments", 966},
    {"Pez, Keychains, Promo Glasses", 14005},
    {"Photographic Images", 14277},
    {"Pinbacks, Nodders, Lunchboxes", 39507},
    {"Postcards & Paper", 124},
    {"Radio, Phonograph, TV, Phone", 29832},
    {"Religions, Spirituality", 1446},
    {"Rocks, Fossils, Minerals", 3213},
    {"Science Fiction", 152},
    {"Science, Medical", 412},
    {"Tobacciana", 593},
    {"Tools, Hardware & Locks", 13849},
    {"Trading Cards", 868},
    {"Transportation", 417},
    {"Vanity, Perfume & Shaving", 597},
    {"Vintage Sewing", 113},
    {"Wholesale Lots", 45058},
};

constexpr CategoryEntry kComputersNetworking[] = {
    {"Computer & Networking Subcategories", 0},
    {"Apple, Macintosh Computers", 4599},
    {"Desktop PC Components", 3667},
    {"Desktop PCs", 3736},
    {"Drives, Controllers & Storage", 165},
    {"Input Devices", 3676},
    {"Laptop Parts & Accessories", 31530},
    {"Laptops, Notebooks", 51148},
    {"Monitors & Projectors", 3694},
    {"Networking", 11176},
    {"Printers", 1245},
    {"Printer Supplies & Accessories", 11195},
    {"Scanners", 11205},
    {"Software", 18793},
    {"Technology Books", 3516},
    {"Vintage Computing Products", 11189},
    {"Other Hardware & Services", 58059},
};

constexpr CategoryEntry kConsumerElectronics[] = {
    {"Consumer Electronic Subcategories", 0},
    {"Car Electronics", 3270},
    {"DVD Players & Recorders", 32852},
    {"Digital Video Recorders, PVR", 32849},
    {"Gadgets & Other Electronics", 14948},
    {"GPS Devices", 34288},
    {"Home Audio", 14969},
    {"Home Theater in a Box", 39809},
    {"Home Theater Projectors", 48652},
    {"MP3 Players & Accessories", 97927},
    {"PDAs/Handheld PCs", 3729},
    {"Portable Audio", 15052},
    {"Radios: CB, Ham & Shortwave", 1500},
    {"Satellite Radio", 60204},
    {"Satellite, Cable TV", 61383},
    {"Telephones & Pagers", 3286},
    {"Televisions", 11071},
    {"VCRs", 15088},
    {"Vintage Electronics", 14998},
    {"Wholesale Lots", 61494},
};

constexpr CategoryEntry kCrafts[] = {
    {"Craft Subcategories", 0},
    {"Basketry", 3087},
    {"Bead Art", 31723},
    {"Candle & Soap Making", 28114},
    {"Ceramics, Pottery", 28121},
    {"Crocheting", 3094},
    {"Cross Stitch", 3091},
    {"Decorative, Tole Painting", 28126},
    {"Drawing", 28106},
    {"Embroidery", 28141},
    {"Fabric", 28155},
    {"Fabric Embellishments", 31727},
    {"Floral Crafts", 16491},
    {"Framing & Matting", 37573},
    {"General Art & Craft Supplies", 28102},
    {"Glass Art Crafts", 3100},
    {"Handcrafted Items", 71183},
    {"Kids Crafts", 116652},
    {"Knitting", 3103},
    {"Lacemaking, Tatting", 19158},
    {"Latch Rug Hooking", 28147},
    {"Leathercraft", 28131},
    {"Macramé", 28151},
    {"Metalworking", 41369},
    {"Mosaic", 28134},
    {"Needlepoint", 3104},
    {"Paper Crafts & Origami", 37578},
    {"Painting", 28110},
    {"Quilting", 3111},
    {"Ribbon", 83974},
    {"Rubber Stamping & Embossing", 3122},
    {"Scrapbooking", 11788},
    {"Sewing", 3116},
    {"Shellcraft", 3120},
    {"Spinning", 36600},
    {"Upholstery", 113354},
    {"Weaving", 57739},
    {"Woodworking", 3127},
    {"Yarn", 36589},
    {"Wall Décor, Tatouage", 75575},
    {"Other Arts & Crafts", 75576},
    {"Crafts Wholesale Lots", 45074},
};

// Seven entries at top-level position 14.
constexpr CategoryEntry kDollsBears[] = {
    {"Doll & Bear Subcategories", 0},
    {"Bear Making Supplies", 50253},
    {"Bears", 386},
    {"Dolls", 238},
    {"Dollhouse Miniatures", 1202},
    {"Paper Dolls", 2440},
    {"Wholesale Lots", 52546},
};

// Eight entries at top-level position 15; SubCategoryId(15, 2) is 63821.
constexpr CategoryEntry kDVDsMovies[] = {
    {"DVD & Movie Subcategories", 0},
    {"DVD", 617},
    {"Film", 63821},
    {"Laserdisc", 381},
    {"VHS", 309},
    {"VHS Non-US [PAL]", 1508},
    {"Other Formats", 41676},
    {"Wholesale Lots", 31606},
};

// Six entries at top-level position 16.
constexpr CategoryEntry kEBayMotors[] = {
    {"eBay Motor Subcategories", 0},
    {"Motorcycles", 6024},
    {"Parts & Accessories", 6028},
    {"Passenger Vehicles", 6001},
    {"Powersports", 66466},
    {"Other Vehicles", 6038},
};

constexpr CategoryEntry kEntertainmentMemorabilia[] = {
    {"Entertainment Memorabilia Subcategories", 0},
    {"Autographs-Original", 57},
    {"Autographs-Reprints", 104412},
    {"Movie Memorabilia", 196},
    {"Music Memorabilia", 2329},
    {"Television Memorabilia", 1424},
    {"Theater Memorabilia", 2362},
    {"Video Game Memorabilia", 45101},
    {"Other Memorabilia", 2312},
};

// The one list that holds nothing but its header. At top-level position 18, SubCategoryCount is 1,
// and the subcategory control shows only this item, selected and with no item data set.
constexpr CategoryEntry kGiftCertificates[] = {
    {"No Subcategories", 0},
};

constexpr CategoryEntry kHealthBeauty[] = {
    {"Health & Beauty Subcategories", 0},
    {"Bath & Body", 11838},
    {"Coupons", 82567},
    {"Dietary Supplements, Nutrition", 19259},
    {"Fragrances", 26396},
    {"Hair Care", 11854},
    {"Hair Removal", 31762},
    {"Health Care", 67588},
    {"Makeup", 31786},
    {"Nail", 11871},
    {"Massage", 36447},
    {"Medical, Special Needs", 11778},
    {"Natural Therapies", 67659},
    {"Oral Care", 31769},
    {"Over-the-Counter Medicine", 75036},
    {"Skin Care", 11863},
    {"Tanning Beds, Lamps", 31775},
    {"Tattoos, Body Art", 33914},
    {"Vision Care", 31414},
    {"Weight Management", 31817},
    {"Wholesale Lots", 40965},
    {"Other Health & Beauty Items", 1277},
};

constexpr CategoryEntry kHomeGarden[] = {
    {"Home & Garden Subcategories", 0},
    {"Bath", 20438},
    {"Bedding", 20444},
    {"Building & Hardware", 3187},
    {"Dining & Bar", 71236},
    {"Electrical & Solar", 20595},
    {"Food & Wine", 14308},
    {"Furniture", 3197},
    {"Gardening & Plants", 2032},
    {"Heating, Cooling & Air", 41986},
    {"Home Decor", 10033},
    {"Home Security", 41968},
    {"Kitchen", 20625},
    {"Lamps, Lighting, Ceiling Fans", 20697},
    {"Major Appliances", 20710},
    {"Outdoor Power Equipment", 29518},
    {"Patio & Grilling", 20716},
    {"Pet Supplies", 1281},
    {"Plumbing & Fixtures", 20601},
    {"Pools & Spas", 20727},
    {"Rugs & Carpets", 20584},
    {"Tools", 631},
    {"Vacuum Cleaners & Housekeeping", 299},
    {"Window Treatments", 63514},
    {"Wholesale Lots", 31605},
};

constexpr CategoryEntry kJewelryWatches[] = {
    {"Jewelry & Watches Subcategories", 0},
    {"Body Jewelry", 10968},
    {"Bracelets", 10975},
    {"Charms & Charm Bracelets", 3835},
    {"Children's Jewelry", 84605},
    {"Designer Brands", 11317},
    {"Earrings", 10985},
    {"Ethnic, Tribal Jewelry", 11312},
    {"Hair Jewelry", 110620},
    {"Handcrafted, Artisan Jewelry", 110633},
    {"Jewelry Boxes & Supplies", 10321},
    {"Loose Beads", 488},
    {"Loose Diamonds & Gemstones", 491},
    {"Men's Jewelry", 10290},
    {"Necklaces & Pendants", 10994},
    {"Pins, Brooches", 11008},
    {"Rings", 67725},
    {"Sets", 43209},
    {"Vintage, Antique", 48579},
    {"Watches", 14324},
    {"Other Items", 505},
    {"Wholesale Lots", 40131},
};

constexpr CategoryEntry kMusic[] = {
    {"Music Subcategories", 0},
    {"Accessories", 52473},
    {"Cassettes", 1600},
    {"CDs", 307},
    {"Digital Music Downloads", 88451},
    {"DVD Audio", 46353},
    {"Records", 306},
    {"Super Audio CDs", 46354},
    {"Other Formats", 618},
    {"Wholesale Lots", 31608},
};

constexpr CategoryEntry kMusicalInstruments[] = {
    {"Musical Instrument Subcategories", 0},
    {"Brass", 16212},
    {"DJ Gear & Lighting", 14982},
    {"Electronic", 38068},
    {"Equipment", 41402},
    {"Guitar", 3858},
    {"Harmonica", 47078},
    {"Instruction Books, CDs, Videos", 100228},
    {"Keyboard, Piano", 16217},
    {"Percussion", 10172},
    {"Pro Audio", 15197},
    {"Sheet Music, Song Books", 20833},
    {"String", 10176},
    {"Woodwind", 10181},
    {"Wholesale Lots", 52555},
    {"Other Instruments", 308},
};

// Three entries at top-level position 24: SubCategoryId(24, 2) is 18875 and SubCategoryId(24, 3)
// is 0.
constexpr CategoryEntry kPotteryGlass[] = {
    {"Pottery & Glass Subcategories", 0},
    {"Glass", 50693},
    {"Pottery & China", 18875},
};

constexpr CategoryEntry kRealEstate[] = {
    {"Real Estate Subcategories", 0},
    {"Commercial", 15825},
    {"Land", 15841},
    {"Manufactured Homes", 94825},
    {"Residential", 12605},
    {"Timeshares for Sale", 15897},
    {"Other Real Estate", 1607},
};

constexpr CategoryEntry kSpecialtyServices[] = {
    {"Specialty Service Subcategories", 0},
    {"Advice & Instruction", 50337},
    {"Artistic Services", 47126},
    {"Custom Clothing & Jewelry", 50343},
    {"eBay Auction Services", 50349},
    {"Graphic & Logo Design", 47131},
    {"Media Editing & Duplication", 50355},
    {"Printing & Personalization", 20943},
    {"Restoration & Repair", 47119},
    {"Web & Computer Services", 47104},
    {"Other Services", 317},
};

constexpr CategoryEntry kSportingGoods[] = {
    {"Sporting Good Subcategories", 0},
    {"Airsoft", 31680},
    {"Archery", 20835},
    {"Baseball & Softball", 16021},
    {"Basketball", 21194},
    {"Billiards", 21209},
    {"Bowling", 20846},
    {"Boxing", 30100},
    {"Camping, Hiking, Backpacking", 16034},
    {"Canoes, Kayaks, Rafts", 36121},
    {"Climbing", 30105},
    {"Cycling", 7294},
    {"Disc Golf", 79802},
    {"Equestrian", 3153},
    {"Exercise & Fitness", 15273},
    {"Fishing", 14104},
    {"Football", 21214},
    {"Go-Karts, Recreational", 64655},
    {"Golf", 1513},
    {"Gymnastics", 79792},
    {"Hunting", 7301},
    {"Ice, Roller Hockey", 40154},
    {"Ice Skating", 21225},
    {"Indoor Games", 36274},
    {"Inline, Roller Skating", 16258},
    {"Lacrosse", 62163},
    {"Martial Arts", 36279},
    {"Paintball", 16045},
    {"Racquetball & Squash", 62166},
    {"Running", 64685},
    {"Scooters", 11330},
    {"Scuba, Snorkeling", 16052},
    {"Skateboarding", 16262},
    {"Skiing & Snowboarding", 36259},
    {"Snowmobiling", 23831},
    {"Soccer", 20862},
    {"Surfing, Wind Surfing", 22709},
    {"Swimming", 74050},
    {"Tennis", 20868},
    {"Triathlon", 64680},
    {"Wakeboarding, Waterskiing", 23806},
    {"Other Sports", 40141},
    {"Wholesale Lots", 40146},
};

constexpr CategoryEntry kSportsMemorabilia[] = {
    {"Sports Memorabilia Subcategories", 0},
    {"Authenticator Pre-Certified", 60591},
    {"Autographs-Original", 51},
    {"Autographs-Reprints", 50115},
    {"Cards", 212},
    {"Fan Apparel & Souvenirs", 24409},
    {"Game Used Memorabilia", 50116},
    {"Vintage Sports Memorabilia", 50123},
    {"Wholesale Lots", 56080},
};

constexpr CategoryEntry kStamps[] = {
    {"Stamp Subcategories", 0},
    {"United States", 261},
    {"Australia", 3468},
    {"Canada", 3478},
    {"Br. Comm. Other", 263},
    {"UK [Great Britain]", 3499},
    {"Africa", 692},
    {"Asia", 47174},
    {"Europe", 4742},
    {"Latin America", 4747},
    {"Middle East", 3491},
    {"Publications & Supplies", 704},
    {"Topical & Specialty", 4752},
    {"Worldwide", 352},
};

// Four entries at top-level position 30.
constexpr CategoryEntry kTickets[] = {
    {"Ticket Subcategories", 0},
    {"Event Tickets", 16122},
    {"Experiences", 16071},
    {"Other Items", 1306},
};

constexpr CategoryEntry kToysHobbies[] = {
    {"Toys & Hobbies Subcategories", 0},
    {"Action Figures", 246},
    {"Beanbag Plush, Beanie Babies", 49019},
    {"Building Toys", 18991},
    {"Classic Toys", 19016},
    {"Diecast, Toy Vehicles", 222},
    {"Educational", 11731},
    {"Electronic, Battery, Wind-Up", 19071},
    {"Fast Food, Cereal Premiums", 19077},
    {"Games", 233},
    {"Model RR, Trains", 479},
    {"Models, Kits", 1188},
    {"Outdoor Toys, Structures", 11743},
    {"Pretend Play, Preschool", 19169},
    {"Puzzles", 2613},
    {"Radio Control", 2562},
    {"Robots, Monsters, Space Toys", 19192},
    {"Slot Cars", 2616},
    {"Stuffed Animals", 436},
    {"Toy Soldiers", 2631},
    {"Trading Card Games", 2536},
    {"TV, Movie, Character Toys", 2624},
    {"Vintage, Antique Toys", 717},
    {"Wholesale Lots", 40149},
};

// Seven entries at top-level position 32.
constexpr CategoryEntry kTravel[] = {
    {"Travel Subcategories", 0},
    {"Airline", 3253},
    {"Cruises", 16078},
    {"Lodging", 16079},
    {"Luggage", 16080},
    {"Vacation Packages", 29578},
    {"Other Travel", 1310},
};

// Eight entries at top-level position 33.
constexpr CategoryEntry kVideoGames[] = {
    {"Video Game Subcategories", 0},
    {"Accessories", 49220},
    {"Games", 62053},
    {"Internet Games", 1654},
    {"Systems", 62054},
    {"Vintage Games", 4315},
    {"Other", 187},
    {"Wholesale Lots", 48749},
};

// The last top-level category, at position 34 with identifier 99.
constexpr CategoryEntry kEverythingElse[] = {
    {"Everything Else Subcategories", 0},
    {"Advertising Opportunities", 102333},
    {"eBay User Tools", 20924},
    {"Education & Learning", 16706},
    {"Funeral & Cemetery", 88739},
    {"Genealogy", 20925},
    {"Gifts & Occasions", 16086},
    {"Information Products", 102480},
    {"Mature Audiences", 319},
    {"Memberships", 16709},
    {"Metaphysical", 19266},
    {"Mystery Auctions", 102534},
    {"Personal Security", 102535},
    {"Religious Products & Supplies", 102545},
    {"Reward Pts, Incentive Progs", 102553},
    {"Test Auctions", 14112},
    {"Weird Stuff", 1466},
    {"Other", 88433},
};

// 35 entries: "All Categories" at position 0 with identifier 0, then 34 categories. Each of the 34
// has a list filed under the same identifier in kSubCategoryLists.
constexpr CategoryEntry kTopLevel[] = {
    {"All Categories", 0},
    {"Antiques", 20081},
    {"Art", 550},
    {"Baby", 2984},
    {"Books", 267},
    {"Business & Industrial", 12576},
    {"Cameras & Photo", 625},
    {"Cell Phones", 15032},
    {"Clothing, Shoes & Accessories", 11450},
    {"Coins", 11116},
    {"Collectibles", 1},
    {"Computers & Networking", 58058},
    {"Consumer Electronics", 293},
    {"Crafts", 14339},
    {"Dolls & Bears", 237},
    {"DVDs & Movies", 11232},
    {"eBay Motors", 6000},
    {"Entertainment Memorabilia", 45100},
    {"Gift Certificates", 31411},
    {"Health & Beauty", 26395},
    {"Home & Garden", 11700},
    {"Jewelry & Watches", 281},
    {"Music", 11233},
    {"Musical Instruments", 619},
    {"Pottery & Glass", 870},
    {"Real Estate", 10542},
    {"Specialty Services", 316},
    {"Sporting Goods", 382},
    {"Sports Memorabilia", 64482},
    {"Stamps", 260},
    {"Tickets", 1305},
    {"Toys & Hobbies", 220},
    {"Travel", 3252},
    {"Video Games", 1249},
    {"Everything Else", 99},
};

// The subcategory lists in the order of the top-level list, each under its
// top-level identifier.
constexpr SubCategoryList kSubCategoryLists[] = {
    {20081, kAntiques},
    {550, kArt},
    {2984, kBaby},
    {267, kBooks},
    {12576, kBusinessIndustrial},
    {625, kCamerasPhoto},
    {15032, kCellPhones},
    {11450, kClothingShoesAccessories},
    {11116, kCoins},
    {1, kCollectibles},
    {58058, kComputersNetworking},
    {293, kConsumerElectronics},
    {14339, kCrafts},
    {237, kDollsBears},
    {11232, kDVDsMovies},
    {6000, kEBayMotors},
    {45100, kEntertainmentMemorabilia},
    {31411, kGiftCertificates},
    {26395, kHealthBeauty},
    {11700, kHomeGarden},
    {281, kJewelryWatches},
    {11233, kMusic},
    {619, kMusicalInstruments},
    {870, kPotteryGlass},
    {10542, kRealEstate},
    {316, kSpecialtyServices},
    {382, kSportingGoods},
    {64482, kSportsMemorabilia},
    {260, kStamps},
    {1305, kTickets},
    {220, kToysHobbies},
    {3252, kTravel},
    {1249, kVideoGames},
    {99, kEverythingElse},
};

}  // namespace

// The positions in this table are the positions the category control shows, because LoadCategories
// adds the items in this order.
std::span<const CategoryEntry> TopLevelCategories() { return kTopLevel; }

// A linear search over the 34 pairs. Identifier 0 and any identifier not among the pairs give an
// empty span, and so a count of 0.
std::span<const CategoryEntry> SubCategoriesOf(std::int32_t topLevelId) {
  // Matched in the order of the top-level list; the first match wins.
  for (const auto& list : kSubCategoryLists) {
    if (list.topLevelId == topLevelId) return list.entries;
  }
  return {};
}

// Out-of-range positions give 0, the same identifier as "All Categories": TopLevelId(-1),
// TopLevelId(0) and TopLevelId(35) all give 0, while TopLevelId(1) gives 20081.
std::int32_t TopLevelId(int position) {
  const auto top = TopLevelCategories();
  if (position < 0 || static_cast<std::size_t>(position) >= top.size()) return 0;
  return top[static_cast<std::size_t>(position)].id;
}

// Goes through the top-level identifier, so a bad top-level position means an empty list and 0.
// SubCategoryId(1, 1) is 37903, the first real antiques entry, and SubCategoryId(1, 0) is the
// header's 0.
std::int32_t SubCategoryId(int topLevelPosition, int subPosition) {
  const auto list = SubCategoriesOf(TopLevelId(topLevelPosition));
  if (subPosition < 0 || static_cast<std::size_t>(subPosition) >= list.size()) return 0;
  return list[static_cast<std::size_t>(subPosition)].id;
}

// The header is counted too: position 1 gives 17, position 18 gives 1, and position 0 gives 0.
int SubCategoryCount(int topLevelPosition) {
  return static_cast<int>(SubCategoriesOf(TopLevelId(topLevelPosition)).size());
}

// Adds each text at its own position and stores its identifier as that item's data, which
// LoadSubCategories later reads back to choose a list.
void LoadCategories(IListControl& cats) {
  const auto top = TopLevelCategories();
  for (std::size_t i = 0; i < top.size(); ++i) {
    const int position = static_cast<int>(i);
    cats.AddItem(top[i].text, position);
    // "All Categories" keeps item data 0, which is never sent.
    if (position >= 1) cats.SetItemData(position, top[i].id);
  }
}

// Clears sub first, so a bad position leaves it empty. Only the range of the position is checked
// against cats; the identifier in its item data decides the list, so cats must already hold the
// identifiers that LoadCategories stores.
void LoadSubCategories(const IListControl& cats, IListControl& sub, std::int16_t position) {
  sub.Clear();
  // The list is chosen by the identifier behind the position, never by its
  // text: texts repeat across the catalogue, identifiers do not.
  std::span<const CategoryEntry> list;
  // A position outside 0 to ListCount() - 1 keeps list empty, and sub is left cleared with nothing
  // selected.
  if (position >= 0 && position < cats.ListCount()) list = SubCategoriesOf(cats.ItemData(position));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int index = static_cast<int>(i);
    sub.AddItem(list[i].text, index);
    // Index 0 is the list's header and gets no item data, like "All Categories" in the category
    // control.
    if (index >= 1) sub.SetItemData(index, list[i].id);
  }
  // Whenever anything was loaded, the header, whose identifier is 0, becomes the selection.
  if (sub.ListCount() > 0) sub.SetListIndex(0);
}

// Position 0 clears and disables the subcategory control, and positions from 1 up enable and
// refill it. A negative position skips the first branch.
void CategoryChanged(const IListControl& cats, IListControl& sub) {
  const int position = cats.ListIndex();
  if (position >= 1) {
    sub.SetEnabled(true);
    // 32767 is the largest position that LoadSubCategories can take; 32768 cast to std::int16_t
    // would become -32768.
    if (position <= std::numeric_limits<std::int16_t>::max()) {
      LoadSubCategories(cats, sub, static_cast<std::int16_t>(position));
    } else {
      sub.Clear();  // no list lives that far down; never wrap onto another one
    }
  }
  // Read again: refilling the subcategory list runs its own handler, which
  // must not be assumed to leave the category selection alone.
  if (cats.ListIndex() == 0) {
    // Cleared before it is disabled, so the disabled control shows no leftover list.
    sub.Clear();
    sub.SetEnabled(false);
  }
}

}  // namespace velora::catalog
