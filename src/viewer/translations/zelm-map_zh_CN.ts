<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp" line="23"/>
        <source>The map of a world of region files.</source>
        <translation>区域文件组成的世界地图。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="26"/>
        <source>Neither read nor write the tile cache: read every region file.</source>
        <translation>不读也不写图块缓存：读取每个区域文件。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="29"/>
        <source>A folder of region files, or one region file.</source>
        <translation>区域文件所在的文件夹，或一个区域文件。</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::BlockPanel</name>
    <message>
        <location filename="../blockdock.cpp" line="30"/>
        <source>Block:</source>
        <translation>区块：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="31"/>
        <source>World:</source>
        <translation>世界：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="32"/>
        <source>Record:</source>
        <translation>记录：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Little-endian</source>
        <translation>小端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="43"/>
        <source>Big-endian</source>
        <translation>大端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="72"/>
        <source>none selected</source>
        <translation>未选择</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="78"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation>%1，区块 %2（列 %3，行 %4）</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="80"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation>x %1 至 %2，y %3 至 %4</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="124"/>
        <source>The bytes from offset %1 of the record</source>
        <translation>记录中自偏移 %1 起的字节</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::FindPanel</name>
    <message>
        <location filename="../finddock.cpp" line="90"/>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="106"/>
        <source>e.g. kind = 4000 and length &gt; 300</source>
        <translation>例如 kind = 4000 and length &gt; 300</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="111"/>
        <location filename="../finddock.cpp" line="262"/>
        <source>No search</source>
        <translation>未搜索</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="197"/>
        <location filename="../mapwindow.cpp" line="571"/>
        <source>Column %1: %2</source>
        <translation>第 %1 列：%2</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="266"/>
        <source>%1 matches so far, %2 of %3 regions searched</source>
        <translation>已找到 %1 个匹配，已搜索 %3 个区域中的 %2 个</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="270"/>
        <source>%1 matches in the %2 of %3 regions searched before the search stopped</source>
        <translation>搜索停止前已搜索 %3 个区域中的 %2 个，找到 %1 个匹配</translation>
    </message>
    <message numerus="yes">
        <location filename="../finddock.cpp" line="274"/>
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n 个匹配</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="275"/>
        <source>%1 matches</source>
        <translation>%1 个匹配</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="277"/>
        <source>; the nearest %1 listed</source>
        <translation>；列出最近的 %1 个</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::FoundModel</name>
    <message>
        <location filename="../finddock.cpp" line="61"/>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="72"/>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="73"/>
        <source>Block</source>
        <translation>区块</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="74"/>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="75"/>
        <source>Kind</source>
        <translation>种类</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="76"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="76"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="77"/>
        <source>Cancel Export</source>
        <translation>取消导出</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Zelm Map</source>
        <translation>Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="92"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation>x,y 或区域与区块，例如 1000,-200 或 20_17 2046</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="96"/>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="115"/>
        <source>Block</source>
        <translation>区块</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="119"/>
        <source>Legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Class</source>
        <translation>类别</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Blocks</source>
        <translation>区块数</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="190"/>
        <source>Cancelling the export…</source>
        <translation>正在取消导出…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="196"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation>已停止加载：%2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="206"/>
        <source>%1 — Zelm Map</source>
        <translation>%1 — Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="240"/>
        <source>Loading %1 of %2 regions</source>
        <translation>正在加载 %2 个区域中的 %1 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="241"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n 个区域</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="242"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n 个区域（%1 个来自缓存）</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="230"/>
        <source>The tile cache is cleared</source>
        <translation>图块缓存已清空</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="312"/>
        <source>Clear &amp;Cache</source>
        <translation>清空缓存(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="305"/>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="78"/>
        <source>Cancel Search</source>
        <translation>取消搜索</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="128"/>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="162"/>
        <source>Stopping the search…</source>
        <translation>正在停止搜索…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="306"/>
        <source>&amp;Open Folder…</source>
        <translation>打开文件夹(&amp;O)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="308"/>
        <source>Open &amp;Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="310"/>
        <source>&amp;Reload</source>
        <translation>重新加载(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="314"/>
        <source>&amp;Export Picture…</source>
        <translation>导出图片(&amp;E)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="316"/>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="319"/>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="320"/>
        <source>&amp;Find…</source>
        <translation>查找(&amp;F)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="327"/>
        <source>&amp;Copy Block</source>
        <translation>复制区块(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="329"/>
        <source>Copy &amp;As</source>
        <translation>复制为(&amp;A)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="330"/>
        <source>&amp;C Array</source>
        <translation>C 数组(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="331"/>
        <source>&amp;Python Bytes</source>
        <translation>Python 字节(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="332"/>
        <source>&amp;Base64</source>
        <translation>Base64(&amp;B)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="334"/>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="335"/>
        <source>Zoom &amp;In</source>
        <translation>放大(&amp;I)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="337"/>
        <source>Zoom &amp;Out</source>
        <translation>缩小(&amp;O)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="339"/>
        <source>&amp;Fit</source>
        <translation>适合窗口(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="342"/>
        <source>Colour &amp;By…</source>
        <translation>按值着色(&amp;B)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="343"/>
        <source>&amp;Plain Colours</source>
        <translation>普通颜色(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="349"/>
        <source>&amp;Go</source>
        <translation>转到(&amp;G)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="350"/>
        <source>&amp;Go To…</source>
        <translation>转到(&amp;G)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="352"/>
        <source>Find &amp;Next</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="354"/>
        <source>Find &amp;Previous</source>
        <translation>查找上一个(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="385"/>
        <source>Open Folder of Region Files</source>
        <translation>打开区域文件所在的文件夹</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="398"/>
        <source>Export Picture</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="400"/>
        <source>PNG pictures (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="408"/>
        <source>An export is being written already</source>
        <translation>已有一个导出正在进行</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="415"/>
        <source>There is no region to export</source>
        <translation>没有可导出的区域</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="424"/>
        <location filename="../mapwindow.cpp" line="452"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation>正在导出 %1：%3 个区域中的 %2 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="463"/>
        <source>Export cancelled: nothing was written</source>
        <translation>导出已取消：未写入任何文件</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="461"/>
        <source>Exported %1</source>
        <translation>已导出 %1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="468"/>
        <source>The picture could not be exported: %1</source>
        <translation>无法导出图片：%1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="500"/>
        <source>There is no world to search</source>
        <translation>没有可搜索的世界</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="552"/>
        <source>Colour By</source>
        <translation>按值着色</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="555"/>
        <source>a value, e.g. length or u16le@4</source>
        <translation>一个值，例如 length 或 u16le@4</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="561"/>
        <source>Colour the blocks by their value of:</source>
        <translation>按以下值为区块着色：</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="597"/>
        <source>Measuring the values: %1 of %2 regions</source>
        <translation>正在统计值：%2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="597"/>
        <source>Searching %1 of %2 regions</source>
        <translation>正在搜索 %2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="604"/>
        <source>Search stopped: %1 of %2 regions searched</source>
        <translation>搜索已停止：已搜索 %2 个区域中的 %1 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="605"/>
        <source>Searched %n region(s)</source>
        <translation>
            <numerusform>已搜索 %n 个区域</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="673"/>
        <source>range %1..%2</source>
        <translation>范围 %1..%2</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="679"/>
        <source>no value</source>
        <translation>无值</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="681"/>
        <location filename="../mapwindow.cpp" line="700"/>
        <source>unmatched</source>
        <translation>不匹配</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="711"/>
        <source>region %1   block %2 (column %3, row %4)   </source>
        <translation>区域 %1   区块 %2（列 %3，行 %4）   </translation>
    </message>
</context>
<context>
    <name>zelm::viewer::RecordService</name>
    <message>
        <location filename="../recordservice.cpp" line="19"/>
        <source>no region</source>
        <translation>无区域</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="20"/>
        <source>loading…</source>
        <translation>加载中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="21"/>
        <source>reading…</source>
        <translation>读取中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="22"/>
        <source>missing (the file ends before this block)</source>
        <translation>缺失（文件在此区块之前结束）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="23"/>
        <source>missing (%1)</source>
        <translation>缺失（%1）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="24"/>
        <source>missing (the file changed since it was drawn)</source>
        <translation>缺失（绘制后文件已更改）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="28"/>
        <source>kind %1, %2 bytes at offset %3</source>
        <translation>种类 %1，%2 字节，偏移 %3</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldView</name>
    <message>
        <location filename="../worldview.cpp" line="304"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation>尚未打开世界。
用“文件 ▸ 打开文件夹…”（Ctrl+O）打开区域文件（RX_RY_conv.dat）所在的文件夹，或将其拖放到此处。</translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="454"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
</TS>
